/*
 * Collects the types and packages that modules declare during static initialisation and builds
 * them later on request. Constructors of the registration objects append records to one shared
 * registry; ProcessNewlyLoadedObjects then walks it, packages first and types second, and
 * remembers how far it got. Records added later are therefore picked up by the next call without
 * building earlier ones again. The remaining functions hand out copies of the records or find a
 * structure's native operations, a structure or an enum by name.
 */
#include "UObject/CompiledInRegistration.h"

#include "UObject/Enum.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <memory>
#include <vector>

namespace
{
// Owns the native operations of one structure, stored under package and structure name so that
// equal structure names in different packages stay apart.
struct FKeptStructOps
{
    FName PackageName;
    FName StructName;
    std::unique_ptr<UScriptStruct::ICppStructOps> Ops;
};

// Everything registered during static initialisation. A function-local static, so that a module's
// registration can run before or after this file's own static initialisation.
struct FCompiledInRegistry
{
    std::vector<FRegisteredType> Types;
    std::vector<FRegisteredPackage> Packages;
    std::vector<FKeptStructOps> StructOps;
    // Both counters hold the index of the next record to build. They only grow, and records are
    // only appended, so they stay valid between calls.
    size_t NumTypesProcessed = 0;
    size_t NumPackagesProcessed = 0;
};

FCompiledInRegistry& GetRegistry()
{
    static FCompiledInRegistry Registry;
    return Registry;
}

// A class is noted under its native name without the one-letter prefix of object and actor classes.
FName ReflectedClassName(const TCHAR* NativeName)
{
    if (!NativeName)
    {
        return NAME_None;
    }
    // The test looks at the first letter alone: "UObject" becomes "Object". A name that is just
    // "U" or "A" is kept, since removing the letter would leave nothing.
    const bool bPrefixed = (NativeName[0] == 'U' || NativeName[0] == 'A') && NativeName[1] != '\0';
    return FName(bPrefixed ? NativeName + 1 : NativeName);
}
} // namespace

UObject* FRegisteredType::Build() const
{
    switch (Kind)
    {
    case EKind::Class:
        // A class is built in two steps: creation runs first and its result is not used, then
        // completion supplies the returned object. Either routine may be missing; without
        // completion the result is null.
        if (ClassCreation)
        {
            ClassCreation();
        }
        return ClassCompletion ? ClassCompletion() : nullptr;
    case EKind::Struct:
        return StructLookup ? StructLookup() : nullptr;
    case EKind::Enum:
        return EnumLookup ? EnumLookup() : nullptr;
    }
    return nullptr;
}

FRegisterCompiledInInfo::FRegisterCompiledInInfo(const TCHAR* PackageName,
                                                 std::span<const FClassRegisterCompiledInInfo> Classes,
                                                 std::span<const FStructRegisterCompiledInInfo> Structs,
                                                 std::span<const FEnumRegisterCompiledInInfo> Enums)
{
    // Structures are recorded first, then enums, then classes, whatever order the caller thinks of
    // them in. ProcessNewlyLoadedObjects keeps that order, so within one registration the classes
    // are built last.
    FCompiledInRegistry& Registry = GetRegistry();
    for (const FStructRegisterCompiledInInfo& Info : Structs)
    {
        Registry.Types.push_back(FRegisteredType{FRegisteredType::EKind::Struct, PackageName, Info.Name,
                                                 FName(Info.Name), nullptr, nullptr, Info.OuterRegister,
                                                 nullptr});
        if (Info.CreateCppStructOps)
        {
            // The operations are created at once, not when the structure is built, and the
            // registry keeps them for FindDeferredCppStructOps.
            Registry.StructOps.push_back(
                FKeptStructOps{FName(PackageName), FName(Info.Name),
                               std::unique_ptr<UScriptStruct::ICppStructOps>(Info.CreateCppStructOps())});
        }
    }
    for (const FEnumRegisterCompiledInInfo& Info : Enums)
    {
        Registry.Types.push_back(FRegisteredType{FRegisteredType::EKind::Enum, PackageName, Info.Name,
                                                 FName(Info.Name), nullptr, nullptr, nullptr,
                                                 Info.OuterRegister});
    }
    for (const FClassRegisterCompiledInInfo& Info : Classes)
    {
        Registry.Types.push_back(FRegisteredType{FRegisteredType::EKind::Class, PackageName, Info.Name,
                                                 ReflectedClassName(Info.Name), Info.OuterRegister,
                                                 Info.InnerRegister, nullptr, nullptr});
    }
}

FRegisterCompiledInPackage::FRegisterCompiledInPackage(UPackage* (*Construct)(), const TCHAR* PackageName)
{
    // Nothing is constructed yet; the routine is only stored until ProcessNewlyLoadedObjects runs.
    GetRegistry().Packages.push_back(FRegisteredPackage{PackageName, Construct});
}

// Returns a snapshot: types registered afterwards do not appear in it.
TArray<FRegisteredType> GetRegisteredTypes()
{
    TArray<FRegisteredType> Types;
    for (const FRegisteredType& Type : GetRegistry().Types)
    {
        Types.Add(Type);
    }
    return Types;
}

TArray<FRegisteredPackage> GetRegisteredPackages()
{
    TArray<FRegisteredPackage> Packages;
    for (const FRegisteredPackage& Package : GetRegistry().Packages)
    {
        Packages.Add(Package);
    }
    return Packages;
}

// The core's own records live in this static library; naming one of them here keeps the linker
// from dropping them from a binary that names none.
extern const bool GCoreUObjectTypesRegistered;

void ProcessNewlyLoadedObjects()
{
    // This test is also the use that ties the core's records into the binary, so it cannot be
    // dropped as redundant.
    if (!GCoreUObjectTypesRegistered)
    {
        return;
    }
    FCompiledInRegistry& Registry = GetRegistry();
    // Copies, not references: a build that registers more (a module loaded late) may move the lists.
    while (Registry.NumPackagesProcessed < Registry.Packages.size())
    {
        // The counter moves on before the package is constructed, so a nested call to this
        // function goes on with the next record instead of repeating this one.
        const FRegisteredPackage Package = Registry.Packages[Registry.NumPackagesProcessed++];
        if (Package.Construct)
        {
            Package.Construct();
        }
    }
    // The size is read again on each round, so types registered by a build are handled in the same
    // call. Packages registered at this stage wait for the next call, as their loop has already
    // ended.
    while (Registry.NumTypesProcessed < Registry.Types.size())
    {
        const FRegisteredType Type = Registry.Types[Registry.NumTypesProcessed++];
        Type.Build();
    }
}

// The registry keeps ownership, so the caller must not delete the result. Null means that nothing
// was kept under this pair of names.
UScriptStruct::ICppStructOps* FindDeferredCppStructOps(FName PackageName, FName StructName)
{
    for (const FKeptStructOps& Kept : GetRegistry().StructOps)
    {
        if (Kept.PackageName == PackageName && Kept.StructName == StructName)
        {
            return Kept.Ops.get();
        }
    }
    return nullptr;
}

UScriptStruct* GetStaticStruct(UScriptStruct* (*Construct)(), UObject* Outer, const TCHAR* Name)
{
    // Without a construction routine, a structure already built under that name is the one meant.
    return Construct ? Construct() : FindObject<UScriptStruct>(Outer, FName(Name));
}

// Follows the same rule as GetStaticStruct: the lookup by name happens only without a routine, and
// a null from the routine is returned as it is.
UEnum* GetStaticEnum(UEnum* (*Construct)(), UObject* Outer, const TCHAR* Name)
{
    return Construct ? Construct() : FindObject<UEnum>(Outer, FName(Name));
}
