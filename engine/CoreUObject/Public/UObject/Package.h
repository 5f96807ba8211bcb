#pragma once

#include "UObject/Object.h"

enum class EPackageFlags : uint32
{
    None = 0,
    // The package holds the types of native code.
    CompiledIn = 1u << 0,
    EditorOnly = 1u << 1,
    Developer = 1u << 2,
};
ENUM_CLASS_FLAGS(EPackageFlags)
inline constexpr EPackageFlags PKG_None = EPackageFlags::None;
inline constexpr EPackageFlags PKG_CompiledIn = EPackageFlags::CompiledIn;
inline constexpr EPackageFlags PKG_EditorOnly = EPackageFlags::EditorOnly;
inline constexpr EPackageFlags PKG_Developer = EPackageFlags::Developer;

// The outermost object of a set of objects, named like "/Script/ModuleName".
class UPackage : public UObject
{
    DECLARE_ENGINE_CLASS(UPackage, UObject)

public:
    UPackage() = default;

    EPackageFlags GetPackageFlags() const { return PackageFlags; }
    void SetPackageFlags(EPackageFlags Flags) { PackageFlags |= Flags; }
    bool HasAnyPackageFlags(EPackageFlags Flags) const { return EnumHasAnyFlags(PackageFlags, Flags); }

    EPackageFlags PackageFlags = PKG_None;
    // Checksums of the declarations the package was generated from, when its record gives them.
    uint32 BodiesChecksum = 0;
    uint32 DeclarationsChecksum = 0;
};

// The package of that name, or null.
UPackage* FindPackage(const TCHAR* PackageName);
// The package of that name, created when there is none yet.
UPackage* CreatePackage(const TCHAR* PackageName);
