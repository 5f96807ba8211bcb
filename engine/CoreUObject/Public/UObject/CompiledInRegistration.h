#pragma once

#include "Containers/Array.h"
#include "UObject/ScriptStruct.h"

#include <span>

class UClass;
class UEnum;
class UPackage;

// What a module registers during static initialisation: only records, kept by the engine in
// function-local statics so that the order of static initialisation does not matter. Nothing is
// built until start-up processing (ProcessNewlyLoadedObjects) or a first request.

// A class of a package: its completion routine, its creation routine (T::StaticClass) and its name
// in native code, with its prefix ("ULeaningComponentBase"); the engine notes it under the name
// without the prefix.
struct FClassRegisterCompiledInInfo
{
    UClass* (*OuterRegister)() = nullptr;
    UClass* (*InnerRegister)() = nullptr;
    const TCHAR* Name = nullptr;
};

// A structure: its lookup routine (StaticStruct), its native-operations factory, called during
// registration with the object kept under the structure's name, and its name.
struct FStructRegisterCompiledInInfo
{
    UScriptStruct* (*OuterRegister)() = nullptr;
    UScriptStruct::ICppStructOps* (*CreateCppStructOps)() = nullptr;
    const TCHAR* Name = nullptr;
};

// An enumeration: its lookup routine (StaticEnum) and its name.
struct FEnumRegisterCompiledInInfo
{
    UEnum* (*OuterRegister)() = nullptr;
    const TCHAR* Name = nullptr;
};

// A static object of a module's records file: registers the types of one package. The spans must
// point to static data.
struct FRegisterCompiledInInfo
{
    FRegisterCompiledInInfo(const TCHAR* PackageName, std::span<const FClassRegisterCompiledInInfo> Classes,
                            std::span<const FStructRegisterCompiledInInfo> Structs,
                            std::span<const FEnumRegisterCompiledInInfo> Enums);
};

// A static object of a module's records file: registers the package's construction routine.
struct FRegisterCompiledInPackage
{
    FRegisterCompiledInPackage(UPackage* (*Construct)(), const TCHAR* PackageName);
};

// One registered type, as the registry holds it.
struct FRegisteredType
{
    enum class EKind : uint8
    {
        Class,
        Struct,
        Enum,
    };

    EKind Kind;
    const TCHAR* PackageName;
    // The name in the registration record, and the reflected name the type is noted under.
    const TCHAR* RecordName;
    FName ReflectedName;
    UClass* (*ClassCompletion)();
    UClass* (*ClassCreation)();
    UScriptStruct* (*StructLookup)();
    UEnum* (*EnumLookup)();

    // Builds the type (once) and returns it.
    UObject* Build() const;
};

struct FRegisteredPackage
{
    const TCHAR* PackageName;
    UPackage* (*Construct)();
};

// Every type and package registered so far, in registration order.
TArray<FRegisteredType> GetRegisteredTypes();
TArray<FRegisteredPackage> GetRegisteredPackages();

// Start-up processing: builds every package and type registered and not processed yet (packages,
// then per package its structures, enumerations and classes). Each is built once; calling again only
// builds what was registered since.
void ProcessNewlyLoadedObjects();

// The native operations kept for a registered structure, or null.
UScriptStruct::ICppStructOps* FindDeferredCppStructOps(FName PackageName, FName StructName);

// The lookup routines a structure's StaticStruct and an enumeration's StaticEnum call: they run the
// type's construction routine and return its result, which the caller keeps.
UScriptStruct* GetStaticStruct(UScriptStruct* (*Construct)(), UObject* Outer, const TCHAR* Name);
UEnum* GetStaticEnum(UEnum* (*Construct)(), UObject* Outer, const TCHAR* Name);
