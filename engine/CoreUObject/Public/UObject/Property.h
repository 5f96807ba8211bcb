#pragma once

#include "UObject/Field.h"
#include "UObject/PropertyFlags.h"

#include <cstring>
#include <new>
#include <type_traits>

// What every property is made from.
struct FPropertyInit
{
    FName Name;
    EPropertyFlags PropertyFlags = CPF_None;
    // Fixed-size array of that many values; 1 for a single value.
    int32 ArrayDim = 1;
    // Byte offset of the value in its container (object, structure or parameter block).
    int32 Offset = 0;
    EObjectFlags ObjectFlags = RF_Public | RF_Transient | RF_MarkAsNative;
};

// A reflected value inside a container: where it is, how big, and how to initialise, destroy
// and copy it without knowing its native type.
class FProperty : public FField
{
    DECLARE_FIELD(FProperty, Property, FField)

public:
    FProperty(const FPropertyInit& Init, int32 InElementSize, int32 InAlignment)
        : FField(Init.Name, Init.ObjectFlags), ArrayDim(Init.ArrayDim > 0 ? Init.ArrayDim : 1),
          ElementSize(InElementSize), PropertyFlags(Init.PropertyFlags),
          Alignment(InAlignment > 0 ? InAlignment : 1), Offset(Init.Offset)
    {
    }

    int32 ArrayDim;
    int32 ElementSize;
    EPropertyFlags PropertyFlags;

    // ArrayDim values of ElementSize bytes.
    int32 GetSize() const { return ArrayDim * ElementSize; }
    int32 GetMinAlignment() const { return Alignment; }
    int32 GetOffset_ForInternal() const { return Offset; }
    // Only layout code moves a property: the builder places each parameter of a function.
    void SetOffset_Internal(int32 NewOffset) { Offset = NewOffset; }

    bool HasAnyPropertyFlags(EPropertyFlags Flags) const { return EnumHasAnyFlags(PropertyFlags, Flags); }
    bool HasAllPropertyFlags(EPropertyFlags Flags) const { return EnumHasAllFlags(PropertyFlags, Flags); }

    FProperty* GetNextProperty() const { return static_cast<FProperty*>(Next); }

    template <typename ValueType = void>
    ValueType* ContainerPtrToValuePtr(void* Container, int32 ArrayIndex = 0) const
    {
        return reinterpret_cast<ValueType*>(static_cast<uint8*>(Container) + Offset +
                                            ArrayIndex * ElementSize);
    }
    template <typename ValueType = void>
    const ValueType* ContainerPtrToValuePtr(const void* Container, int32 ArrayIndex = 0) const
    {
        return reinterpret_cast<const ValueType*>(static_cast<const uint8*>(Container) + Offset +
                                                  ArrayIndex * ElementSize);
    }

    // The value operations work on all ArrayDim values at Dest, which is the value, not its container.
    // Initialising constructs over raw memory; destroying leaves raw memory.
    void InitializeValue(void* Dest) const { InitializeValueInternal(Dest); }
    void DestroyValue(void* Dest) const { DestroyValueInternal(Dest); }
    void CopySingleValue(void* Dest, const void* Src) const
    {
        if (Dest != Src)
        {
            CopyValuesInternal(Dest, Src, 1);
        }
    }
    void CopyCompleteValue(void* Dest, const void* Src) const
    {
        if (Dest != Src)
        {
            CopyValuesInternal(Dest, Src, ArrayDim);
        }
    }

    void InitializeValue_InContainer(void* Container) const
    {
        InitializeValue(ContainerPtrToValuePtr(Container));
    }
    void DestroyValue_InContainer(void* Container) const { DestroyValue(ContainerPtrToValuePtr(Container)); }
    void CopyCompleteValue_InContainer(void* DestContainer, const void* SrcContainer) const
    {
        CopyCompleteValue(ContainerPtrToValuePtr(DestContainer), ContainerPtrToValuePtr(SrcContainer));
    }

    // True when a value of Other's type can be copied into a value of this one: the same kind, size
    // and dimension, and the same inner types (structure, class, container elements).
    virtual bool SameType(const FProperty* Other) const
    {
        return Other && Other->GetCastFlags() == GetCastFlags() && Other->ElementSize == ElementSize &&
               Other->ArrayDim == ArrayDim;
    }

protected:
    virtual void InitializeValueInternal(void* Dest) const = 0;
    virtual void DestroyValueInternal(void* Dest) const = 0;
    virtual void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const = 0;

private:
    int32 Alignment;
    int32 Offset;
};

// A property whose value is a native type: size, alignment and value operations come from it.
template <typename InCppType, typename TBase> class TProperty : public TBase
{
public:
    using TCppType = InCppType;

    explicit TProperty(const FPropertyInit& Init)
        : TBase(Init, int32(sizeof(TCppType)), int32(alignof(TCppType)))
    {
    }

    static TCppType GetPropertyValue(const void* Value)
    {
        if constexpr (std::is_same_v<TCppType, bool>)
        {
            // Any byte other than 0 reads as true.
            return *static_cast<const uint8*>(Value) != 0;
        }
        else
        {
            TCppType Result;
            CopyOne(&Result, Value);
            return Result;
        }
    }
    static void SetPropertyValue(void* Value, const TCppType& NewValue) { CopyOne(Value, &NewValue); }

    TCppType GetPropertyValue_InContainer(const void* Container, int32 ArrayIndex = 0) const
    {
        return GetPropertyValue(this->ContainerPtrToValuePtr(Container, ArrayIndex));
    }
    void SetPropertyValue_InContainer(void* Container, const TCppType& NewValue, int32 ArrayIndex = 0) const
    {
        SetPropertyValue(this->ContainerPtrToValuePtr(Container, ArrayIndex), NewValue);
    }
    TCppType* GetPropertyValuePtr_InContainer(void* Container, int32 ArrayIndex = 0) const
    {
        return this->template ContainerPtrToValuePtr<TCppType>(Container, ArrayIndex);
    }

protected:
    void InitializeValueInternal(void* Dest) const override
    {
        for (int32 Index = 0; Index < this->ArrayDim; ++Index)
        {
            new (static_cast<TCppType*>(Dest) + Index) TCppType();
        }
    }
    void DestroyValueInternal(void* Dest) const override
    {
        for (int32 Index = 0; Index < this->ArrayDim; ++Index)
        {
            (static_cast<TCppType*>(Dest) + Index)->~TCppType();
        }
    }
    void CopyValuesInternal(void* Dest, const void* Src, int32 Count) const override
    {
        for (int32 Index = 0; Index < Count; ++Index)
        {
            CopyOne(static_cast<TCppType*>(Dest) + Index, static_cast<const TCppType*>(Src) + Index);
        }
    }

private:
    // Plain values are copied as bytes, so that any byte pattern a caller left in a parameter block
    // (a bool that is neither 0 nor 1, say) is passed on as it is instead of being read as a value.
    static void CopyOne(void* Dest, const void* Src)
    {
        if constexpr (std::is_trivially_copyable_v<TCppType>)
        {
            std::memcpy(Dest, Src, sizeof(TCppType));
        }
        else
        {
            *static_cast<TCppType*>(Dest) = *static_cast<const TCppType*>(Src);
        }
    }
};
