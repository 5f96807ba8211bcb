#pragma once

#include "UObject/ObjectHandle.h"

#include <cstddef>

// Non-owning reference from one object to another, as an object's property holds it: it reads
// the object while it exists, flagged as garbage or not, and reads null once garbage
// collection has freed it. Test IsValid() on the result where a flagged object must not be used.
template <typename T> class TObjectPtr
{
public:
    TObjectPtr() = default;
    TObjectPtr(std::nullptr_t) {}
    TObjectPtr(T* Object) : Handle(Object) {}

    T* Get() const { return static_cast<T*>(Handle.ResolveEvenIfGarbage()); }
    // The object when IsValid would hold for it, else null; tells it from the object array alone,
    // without reading the object.
    T* GetValid() const { return static_cast<T*>(Handle.Resolve()); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    bool operator==(const TObjectPtr& Other) const { return Get() == Other.Get(); }
    bool operator==(const T* Other) const { return Get() == Other; }

private:
    FObjectHandle Handle;
};
