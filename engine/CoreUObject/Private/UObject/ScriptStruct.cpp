/*
 * Builds, destroys and copies values of a script structure through its C++ type's own operations
 * when these are set, and otherwise through UStruct.
 */
#include "UObject/ScriptStruct.h"

IMPLEMENT_ENGINE_CLASS(UScriptStruct, "/Script/CoreUObject", "ScriptStruct", CLASS_None,
                       EClassCastFlags::UScriptStruct, "Engine")

void UScriptStruct::SetCppStructOps(ICppStructOps* Ops)
{
    CppStructOps = Ops;
    // Size and alignment then come from the C++ type. Null leaves both as they were.
    if (Ops)
    {
        PropertiesSize = Ops->GetSize();
        MinAlignment = Ops->GetAlignment();
    }
}

void UScriptStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
    if (!CppStructOps)
    {
        UStruct::InitializeStruct(Dest, ArrayDim);
        return;
    }
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        // Elements lie PropertiesSize apart: with a size of 24, element 2 starts at byte 48.
        CppStructOps->Construct(static_cast<uint8*>(Dest) + Index * PropertiesSize);
    }
}

void UScriptStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
    if (!CppStructOps)
    {
        UStruct::DestroyStruct(Dest, ArrayDim);
        return;
    }
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        CppStructOps->Destruct(static_cast<uint8*>(Dest) + Index * PropertiesSize);
    }
}

void UScriptStruct::CopyStruct(void* Dest, const void* Src, int32 ArrayDim) const
{
    if (!CppStructOps)
    {
        UStruct::CopyStruct(Dest, Src, ArrayDim);
        return;
    }
    // Copy takes the element count itself, so no loop is needed.
    CppStructOps->Copy(Dest, Src, ArrayDim);
}
