#pragma once

#include "UObject/ObjectHandle.h"

#include <cstddef>

// Weak reference to an object: an index plus a serial number checked against the object
// array. It resolves to null once the object is flagged as garbage or freed, never dangles,
// and never keeps the object alive.
template <typename T> class TWeakObjectPtr
{
public:
    TWeakObjectPtr() = default;
    TWeakObjectPtr(std::nullptr_t) {}
    TWeakObjectPtr(const T* Object) : Handle(Object) {}
    template <typename U> TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : Handle(Other.GetHandle())
    {
        static_assert(std::is_convertible_v<U*, T*>);
    }

    T* Get() const { return static_cast<T*>(Handle.Resolve()); }
    bool IsValid() const { return Get() != nullptr; }
    // Set once, but its object is gone or flagged.
    bool IsStale() const { return !Handle.IsNull() && !IsValid(); }
    void Reset() { Handle = FObjectHandle(); }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return IsValid(); }

    bool operator==(const TWeakObjectPtr& Other) const { return Handle == Other.Handle; }
    const FObjectHandle& GetHandle() const { return Handle; }

private:
    FObjectHandle Handle;
};
