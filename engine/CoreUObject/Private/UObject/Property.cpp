/*
 * Carries out initialising, destroying and copying for structure, array and map properties, and
 * type comparison for object, array and map properties. Structure properties pass the work to
 * their UScriptStruct, while containers call the function pointers of their operations table once
 * for each container in the memory block. An array or map property owns its inner properties: it
 * becomes their owner when they are set and deletes them when they are replaced or when it is
 * destroyed itself.
 */
#include "UObject/ArrayProperty.h"
#include "UObject/MapProperty.h"
#include "UObject/ObjectProperty.h"
#include "UObject/ScriptStruct.h"
#include "UObject/StructProperty.h"

// Without a structure the size is 0 and the alignment 1, and the value operations below then do
// nothing.
FStructProperty::FStructProperty(const FPropertyInit& Init, UScriptStruct* InStruct)
    : FProperty(Init, InStruct ? InStruct->GetPropertiesSize() : 0,
                InStruct ? InStruct->GetMinAlignment() : 1),
      Struct(InStruct)
{
}

void FStructProperty::InitializeValueInternal(void* Dest) const
{
    if (Struct)
    {
        Struct->InitializeStruct(Dest, ArrayDim);
    }
}

void FStructProperty::DestroyValueInternal(void* Dest) const
{
    if (Struct)
    {
        Struct->DestroyStruct(Dest, ArrayDim);
    }
}

// Count is the number of structures to copy, whereas initialising and destroying cover ArrayDim of
// them.
void FStructProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
    if (Struct)
    {
        Struct->CopyScriptStruct(Dest, Src, Count);
    }
}

namespace
{
// A container property's value operations, over Count containers of Size bytes each.
void ForEachContainer(void* Base, int32 Size, int32 Count, void (*Operation)(void*))
{
    // A null Operation ends the loop before its first step, which is how a property without
    // operations becomes a no-op. With Size 16 and Count 3 the calls get byte offsets 0, 16 and
    // 32.
    for (int32 Index = 0; Operation && Index < Count; ++Index)
    {
        Operation(static_cast<uint8*>(Base) + Index * Size);
    }
}

void CopyEachContainer(void* Dest, const void* Src, int32 Size, int32 Count, void (*Copy)(void*, const void*))
{
    for (int32 Index = 0; Copy && Index < Count; ++Index)
    {
        Copy(static_cast<uint8*>(Dest) + Index * Size, static_cast<const uint8*>(Src) + Index * Size);
    }
}
} // namespace

FArrayProperty::FArrayProperty(const FPropertyInit& Init, const FScriptArrayOps* InOps)
    : FProperty(Init, InOps ? InOps->Size : 0, InOps ? InOps->Alignment : 1), Ops(InOps)
{
}

FArrayProperty::~FArrayProperty()
{
    delete Inner;
}

// Takes ownership of InInner. The old element property is deleted first, so InInner must not be
// the one already held.
void FArrayProperty::SetInner(FProperty* InInner)
{
    delete Inner;
    Inner = InInner;
    if (Inner)
    {
        Inner->SetOwner(this);
    }
}

// Not symmetric: Other may hold a subclass of this property's class, but not a superclass. Two
// properties that both lack a class also match.
bool FObjectProperty::SameType(const FProperty* Other) const
{
    if (!Super::SameType(Other))
    {
        return false;
    }
    const UClass* OtherClass = static_cast<const FObjectProperty*>(Other)->PropertyClass;
    return OtherClass == PropertyClass ||
           (OtherClass && PropertyClass && OtherClass->IsChildOf(PropertyClass));
}

bool FArrayProperty::SameType(const FProperty* Other) const
{
    if (!Super::SameType(Other))
    {
        return false;
    }
    const FArrayProperty* OtherArray = static_cast<const FArrayProperty*>(Other);
    // Operations are compared by address, so both arrays must share one table. An array without an
    // element property matches nothing, not even itself.
    return OtherArray->Ops == Ops && Inner && Inner->SameType(OtherArray->Inner);
}

void FArrayProperty::InitializeValueInternal(void* Dest) const
{
    ForEachContainer(Dest, ElementSize, ArrayDim, Ops ? Ops->Construct : nullptr);
}

void FArrayProperty::DestroyValueInternal(void* Dest) const
{
    ForEachContainer(Dest, ElementSize, ArrayDim, Ops ? Ops->Destruct : nullptr);
}

void FArrayProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
    CopyEachContainer(Dest, Src, ElementSize, Count, Ops ? Ops->Copy : nullptr);
}

FMapProperty::FMapProperty(const FPropertyInit& Init, const FScriptMapOps* InOps)
    : FProperty(Init, InOps ? InOps->Size : 0, InOps ? InOps->Alignment : 1), Ops(InOps)
{
}

FMapProperty::~FMapProperty()
{
    delete KeyProp;
    delete ValueProp;
}

// Takes ownership of both properties after deleting the old pair; either may be null.
void FMapProperty::SetKeyValue(FProperty* InKeyProp, FProperty* InValueProp)
{
    delete KeyProp;
    delete ValueProp;
    KeyProp = InKeyProp;
    ValueProp = InValueProp;
    if (KeyProp)
    {
        KeyProp->SetOwner(this);
    }
    if (ValueProp)
    {
        ValueProp->SetOwner(this);
    }
}

bool FMapProperty::SameType(const FProperty* Other) const
{
    if (!Super::SameType(Other))
    {
        return false;
    }
    const FMapProperty* OtherMap = static_cast<const FMapProperty*>(Other);
    return OtherMap->Ops == Ops && KeyProp && ValueProp && KeyProp->SameType(OtherMap->KeyProp) &&
           ValueProp->SameType(OtherMap->ValueProp);
}

void FMapProperty::InitializeValueInternal(void* Dest) const
{
    ForEachContainer(Dest, ElementSize, ArrayDim, Ops ? Ops->Construct : nullptr);
}

void FMapProperty::DestroyValueInternal(void* Dest) const
{
    ForEachContainer(Dest, ElementSize, ArrayDim, Ops ? Ops->Destruct : nullptr);
}

void FMapProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
    CopyEachContainer(Dest, Src, ElementSize, Count, Ops ? Ops->Copy : nullptr);
}
