/*
 * Finds classes, structures and enumerations by reflected name, with or without a package. All the
 * public functions lead to FindType, which searches the compiled-in registrations first and builds
 * a match on demand. Only when no registration matches does it look among the objects that already
 * exist inside packages.
 */
#include "UObject/ReflectionLookup.h"

#include "UObject/CompiledInRegistration.h"
#include "UObject/Enum.h"
#include "UObject/Package.h"
#include "UObject/ScriptStruct.h"
#include "UObject/UObjectGlobals.h"

namespace
{
// Declared without a body, so FindType works only for the three types specialised below.
template <typename T> constexpr FRegisteredType::EKind KindOf();
template <> constexpr FRegisteredType::EKind KindOf<UClass>()
{
    return FRegisteredType::EKind::Class;
}
template <> constexpr FRegisteredType::EKind KindOf<UScriptStruct>()
{
    return FRegisteredType::EKind::Struct;
}
template <> constexpr FRegisteredType::EKind KindOf<UEnum>()
{
    return FRegisteredType::EKind::Enum;
}

// The registered type of that kind and reflected name (in the package, when one is given), built on
// request; else an existing object of that name directly inside a package.
template <typename T> T* FindType(const FName* PackageName, FName Name)
{
    if (Name.IsNone())
    {
        return nullptr;
    }
    for (const FRegisteredType& Type : GetRegisteredTypes())
    {
        // The kind is part of the match, so a class and an enumeration may share a name. Without a
        // package name the first match in registration order wins.
        if (Type.Kind == KindOf<T>() && Type.ReflectedName == Name &&
            (!PackageName || FName(Type.PackageName) == *PackageName))
        {
            // The search ends here even if the build yields null; existing objects are not tried.
            return Cast<T>(Type.Build());
        }
    }
    if (PackageName)
    {
        UPackage* Package = FindObject<UPackage>(nullptr, *PackageName);
        return Package ? FindObject<T>(Package, Name) : nullptr;
    }
    // Packages have no outer, so they are found among the objects with a null one.
    for (UObject* TopLevel : GetObjectsWithOuter(nullptr))
    {
        if (TopLevel->IsA(UPackage::StaticClass()))
        {
            if (T* Found = FindObject<T>(TopLevel, Name))
            {
                return Found;
            }
        }
    }
    return nullptr;
}
} // namespace

UClass* FindReflectedClass(FName PackageName, FName Name)
{
    return FindType<UClass>(&PackageName, Name);
}

UScriptStruct* FindReflectedStruct(FName PackageName, FName Name)
{
    return FindType<UScriptStruct>(&PackageName, Name);
}

UEnum* FindReflectedEnum(FName PackageName, FName Name)
{
    return FindType<UEnum>(&PackageName, Name);
}

UClass* FindReflectedClass(FName Name)
{
    return FindType<UClass>(nullptr, Name);
}

UScriptStruct* FindReflectedStruct(FName Name)
{
    return FindType<UScriptStruct>(nullptr, Name);
}

UEnum* FindReflectedEnum(FName Name)
{
    return FindType<UEnum>(nullptr, Name);
}
