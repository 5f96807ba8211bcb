#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/ReflectionRecords.h"

#include <span>

// Builds reflected types from records. Each Construct call takes the variable a construction routine
// keeps its object in: when it already holds an object nothing happens; otherwise the object is
// stored there as soon as it exists, so that a record that reaches back to it while it is being built
// finds it, and every type is built once whatever the order of the requests.
namespace ReflectionBuilder
{
// Creates the package when there is none of that name and applies the record's flags and checksums.
void ConstructPackage(UPackage*& OutPackage, const FPackageRecord& Record);

// Class completion: builds the super class, then the package, then obtains the class object through
// class creation (which stores the natives), adds the functions in link order and the properties in
// record order, and applies the full class flags.
void ConstructClass(UClass*& OutClass, const FClassRecord& Record);

// Builds the function object inside its class (obtained first), its parameters laid out in order, and
// binds it to the native entry its class stores under its name.
void ConstructFunction(UFunction*& OutFunction, const FFunctionRecord& Record);

// Builds the structure inside its package, with the native operations kept for it at registration.
void ConstructScriptStruct(UScriptStruct*& OutStruct, const FStructRecord& Record);

void ConstructEnum(UEnum*& OutEnum, const FEnumRecord& Record);

// Adds the properties of a record list to Owner, in order (see FPropertyRecord for how containers
// take their inner records). False, and nothing added, when a container lacks its inner records, a
// record names no type where its kind needs one, or a name is missing.
bool AddProperties(UStruct* Owner, std::span<const FPropertyRecord> Records);

// What could not be built from records so far, one message each, in the order found.
TArray<FString> GetBuildProblems();

// Construction routines of one record each, for records at namespace scope: the routine builds on its
// first call and returns the kept object on every call. A class's completion routine is written out,
// as its record and its functions' records point to each other.
template <const FPackageRecord& Record> UPackage* PackageConstruction()
{
    static UPackage* Package = nullptr;
    ConstructPackage(Package, Record);
    return Package;
}

template <const FFunctionRecord& Record> UFunction* FunctionConstruction()
{
    static UFunction* Function = nullptr;
    ConstructFunction(Function, Record);
    return Function;
}

template <const FStructRecord& Record> UScriptStruct* StructConstruction()
{
    static UScriptStruct* Struct = nullptr;
    ConstructScriptStruct(Struct, Record);
    return Struct;
}

template <const FEnumRecord& Record> UEnum* EnumConstruction()
{
    static UEnum* Enum = nullptr;
    ConstructEnum(Enum, Record);
    return Enum;
}

// The package a record's outer routine gives, or null without one.
inline UPackage* OuterPackage(UPackage* (*OuterFunc)())
{
    return OuterFunc ? OuterFunc() : nullptr;
}

// The lookup routines a structure's or an enumeration's registration names (StaticStruct, StaticEnum).
template <const FStructRecord& Record> UScriptStruct* StructLookup()
{
    static UScriptStruct* Struct = nullptr;
    if (!Struct)
    {
        Struct =
            GetStaticStruct(&StructConstruction<Record>, OuterPackage(Record.OuterFunc), Record.NameUTF8);
    }
    return Struct;
}

template <const FEnumRecord& Record> UEnum* EnumLookup()
{
    static UEnum* Enum = nullptr;
    if (!Enum)
    {
        Enum = GetStaticEnum(&EnumConstruction<Record>, OuterPackage(Record.OuterFunc), Record.NameUTF8);
    }
    return Enum;
}
} // namespace ReflectionBuilder
