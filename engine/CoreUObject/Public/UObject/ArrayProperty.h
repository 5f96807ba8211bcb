#pragma once

#include "Containers/Array.h"
#include "UObject/Property.h"

#include <new>
#include <type_traits>

// What the engine can do with a TArray<T> without knowing T. A record points to the table of its
// element type, TArrayPropertyOps<T>::Ops.
struct FScriptArrayOps
{
    int32 Size;
    int32 Alignment;
    int32 ElementSize;
    void (*Construct)(void* Array);
    void (*Destruct)(void* Array);
    // Dest becomes an array of copies of Src's elements.
    void (*Copy)(void* Dest, const void* Src);
    int32 (*Num)(const void* Array);
    // New elements are value-initialised.
    void (*Resize)(void* Array, int32 NewNum);
    void* (*GetData)(void* Array);
};

template <typename T> struct TArrayPropertyOps
{
    static_assert(!std::is_same_v<T, bool>,
                  "the engine's array of bool has no element storage to point into");
    using ArrayType = TArray<T>;

    static constexpr FScriptArrayOps Ops{
        int32(sizeof(ArrayType)),
        int32(alignof(ArrayType)),
        int32(sizeof(T)),
        [](void* Array) { new (Array) ArrayType(); },
        [](void* Array) { static_cast<ArrayType*>(Array)->~ArrayType(); },
        [](void* Dest, const void* Src)
        { *static_cast<ArrayType*>(Dest) = *static_cast<const ArrayType*>(Src); },
        [](const void* Array) { return static_cast<const ArrayType*>(Array)->Num(); },
        [](void* Array, int32 NewNum) { static_cast<ArrayType*>(Array)->SetNum(NewNum); },
        [](void* Array) -> void* { return static_cast<ArrayType*>(Array)->GetData(); },
    };
};

// A TArray of values of the inner property's type.
class FArrayProperty : public FProperty
{
    DECLARE_FIELD(FArrayProperty, ArrayProperty, FProperty)

public:
    FArrayProperty(const FPropertyInit& Init, const FScriptArrayOps* InOps);
    ~FArrayProperty() override;

    // The element property, owned from now on. Its offset is unused.
    void SetInner(FProperty* InInner);

    bool SameType(const FProperty* Other) const override;

    FProperty* Inner = nullptr;
    const FScriptArrayOps* Ops;

protected:
    void InitializeValueInternal(void* Dest) const override;
    void DestroyValueInternal(void* Dest) const override;
    void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override;
};

// Reads and resizes one array value through its property.
class FScriptArrayHelper
{
public:
    FScriptArrayHelper(const FArrayProperty* InProperty, void* InArray) : Property(InProperty), Array(InArray)
    {
    }

    int32 Num() const { return Property->Ops ? Property->Ops->Num(Array) : 0; }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
    void Resize(int32 NewNum) const
    {
        if (Property->Ops)
        {
            Property->Ops->Resize(Array, NewNum < 0 ? 0 : NewNum);
        }
    }
    // The element at Index, or null outside the array.
    uint8* GetRawPtr(int32 Index) const
    {
        return IsValidIndex(Index)
                   ? static_cast<uint8*>(Property->Ops->GetData(Array)) + Index * Property->Ops->ElementSize
                   : nullptr;
    }

private:
    const FArrayProperty* Property;
    void* Array;
};
