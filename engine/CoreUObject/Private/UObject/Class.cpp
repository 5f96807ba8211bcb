/*
 * Implements the reflection side of structures and classes: their properties, child fields and
 * functions by name. A UStruct owns its properties and uses them to initialise, destroy and copy
 * raw memory laid out as that structure. A UClass adds a table of native function pointers, filled
 * through the registrar, and a map of function objects. Lookups of properties and functions climb
 * the chain of super types, while the memory routines work on the structure's own property list.
 */
#include "UObject/Class.h"

#include "UObject/Function.h"
#include "UObject/NativeFunctionRegistrar.h"
#include "UObject/Property.h"

#include <cstring>

UStruct::~UStruct()
{
    for (FProperty* Property : Properties)
    {
        delete Property;
    }
}

// Takes ownership: the destructor deletes the property, so it must come from new and be added only
// once. The array and the chain of Next pointers hold the same properties in the same order, and
// both are extended here.
void UStruct::AddProperty(FProperty* Property)
{
    if (!Property)
    {
        return;
    }
    Property->SetOwner(this);
    Property->Next = nullptr;
    if (!Properties.IsEmpty())
    {
        Properties.Last()->Next = Property;
    }
    Properties.Add(Property);
}

FProperty* UStruct::FindPropertyByName(FName Name) const
{
    // Starts with the most derived structure, so a property there hides one of the same name in a
    // super structure.
    for (const UStruct* Struct = this; Struct; Struct = Struct->GetSuperStruct())
    {
        for (FProperty* Property : Struct->Properties)
        {
            if (Property->GetFName() == Name)
            {
                return Property;
            }
        }
    }
    return nullptr;
}

void UStruct::AddChild(UField* Child)
{
    // Link points at the pointer to be filled, first Children and then each Next, so an empty list
    // needs no special case. Child must not be null.
    UField** Link = &Children;
    while (*Link)
    {
        Link = &(*Link)->Next;
    }
    Child->Next = nullptr;
    *Link = Child;
}

void UStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
    // Clears whole elements first, so gaps and bytes that belong to no property are zero too. The
    // casts do the multiplication in size_t instead of int32.
    std::memset(Dest, 0, size_t(PropertiesSize) * size_t(ArrayDim));
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        // Elements lie PropertiesSize bytes apart: with a size of 24, the element at index 2
        // starts at byte 48.
        uint8* Value = static_cast<uint8*>(Dest) + Index * PropertiesSize;
        for (const FProperty* Property : Properties)
        {
            Property->InitializeValue_InContainer(Value);
        }
    }
}

// Ends the values but does not free Dest; the memory still belongs to the caller.
void UStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        uint8* Value = static_cast<uint8*>(Dest) + Index * PropertiesSize;
        for (const FProperty* Property : Properties)
        {
            Property->DestroyValue_InContainer(Value);
        }
    }
}

void UStruct::CopyStruct(void* Dest, const void* Src, int32 ArrayDim) const
{
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        uint8* DestValue = static_cast<uint8*>(Dest) + Index * PropertiesSize;
        const uint8* SrcValue = static_cast<const uint8*>(Src) + Index * PropertiesSize;
        for (const FProperty* Property : Properties)
        {
            // Copies property by property instead of as one block, so bytes outside the listed
            // properties keep their old content in Dest.
            Property->CopyCompleteValue_InContainer(DestValue, SrcValue);
        }
    }
}

void UClass::AddNativeFunction(const TCHAR* Name, FNativeFuncPtr Pointer)
{
    const FName FunctionName(Name);
    for (FNativeFunctionLookup& Entry : NativeFunctionLookupTable)
    {
        if (Entry.Name == FunctionName)
        {
            // A repeated name replaces the pointer, so the table holds one entry for each name and
            // the latest registration wins.
            Entry.Pointer = Pointer;
            return;
        }
    }
    NativeFunctionLookupTable.Add(FNativeFunctionLookup{FunctionName, Pointer});
}

FNativeFuncPtr UClass::FindNativeFunction(FName Name) const
{
    for (const FNativeFunctionLookup& Entry : NativeFunctionLookupTable)
    {
        if (Entry.Name == Name)
        {
            return Entry.Pointer;
        }
    }
    return nullptr;
}

void UClass::AddFunctionToFunctionMap(UFunction* Function, FName Name)
{
    // Unlike the native table, the first function under a name stays; later ones are ignored
    // without notice.
    if (Function && !FuncMap.Contains(Name))
    {
        FuncMap.Add(Name, Function);
    }
}

UFunction* UClass::FindFunctionByName(FName Name, EIncludeSuperFlag IncludeSuper) const
{
    for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
    {
        // The class's own map is searched before its super classes, so an override is found first.
        // With ExcludeSuper the loop ends after one round.
        if (UFunction* const* Found = Class->FuncMap.Find(Name))
        {
            return *Found;
        }
        if (IncludeSuper == EIncludeSuperFlag::ExcludeSuper)
        {
            break;
        }
    }
    return nullptr;
}

// Lists this class's own functions only, without inherited ones.
TArray<UFunction*> UClass::GetFunctions() const
{
    TArray<UFunction*> Functions;
    for (const auto& Pair : FuncMap)
    {
        Functions.Add(Pair.Value);
    }
    return Functions;
}

void FNativeFunctionRegistrar::RegisterFunction(UClass* Class, const char* NameUTF8, FNativeFuncPtr Pointer)
{
    if (Class && NameUTF8)
    {
        Class->AddNativeFunction(NameUTF8, Pointer);
    }
}

void FNativeFunctionRegistrar::RegisterFunctions(UClass* Class, const FNameNativePtrPair* Table, int32 Count)
{
    // A null table or a count of zero or less registers nothing; an entry without a name is
    // skipped and the rest go on.
    for (int32 Index = 0; Table && Index < Count; ++Index)
    {
        RegisterFunction(Class, Table[Index].NameUTF8, Table[Index].Pointer);
    }
}
