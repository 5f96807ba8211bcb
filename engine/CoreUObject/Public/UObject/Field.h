#pragma once

#include "Containers/String.h"
#include "Misc/EnumClassFlags.h"
#include "Names/Name.h"
#include "UObject/ObjectMacros.h"

class UStruct;

// The kinds of field. A field carries the bit of its own kind and of every kind it derives from,
// so that a cast is one mask test.
enum class EFieldCastFlags : uint64
{
    None = 0,
    Field = 1ull << 0,
    Property = 1ull << 1,
    NumericProperty = 1ull << 2,
    FloatProperty = 1ull << 3,
    DoubleProperty = 1ull << 4,
    IntProperty = 1ull << 5,
    ByteProperty = 1ull << 6,
    BoolProperty = 1ull << 7,
    NameProperty = 1ull << 8,
    ObjectProperty = 1ull << 9,
    StructProperty = 1ull << 10,
    ArrayProperty = 1ull << 11,
    MapProperty = 1ull << 12,
};
ENUM_CLASS_FLAGS(EFieldCastFlags)

// A reflected member of a type. Fields are not objects: the struct (or the container property)
// that owns a field creates it, keeps it for its own life and frees it.
class FField
{
public:
    static constexpr EFieldCastFlags StaticCastFlags = EFieldCastFlags::Field;
    static constexpr const TCHAR* StaticKindName = "Field";

    FField(FName InName, EObjectFlags InFlags) : NamePrivate(InName), FlagsPrivate(InFlags) {}
    virtual ~FField() = default;

    FField(const FField&) = delete;
    FField& operator=(const FField&) = delete;

    virtual EFieldCastFlags GetCastFlags() const { return StaticCastFlags; }
    // The kind's name without prefix, for messages: "FloatProperty", "MapProperty", ...
    virtual const TCHAR* GetKindName() const { return StaticKindName; }
    bool IsA(EFieldCastFlags Kind) const { return EnumHasAllFlags(GetCastFlags(), Kind); }

    FName GetFName() const { return NamePrivate; }
    FString GetName() const { return NamePrivate.ToString(); }
    EObjectFlags GetFlags() const { return FlagsPrivate; }
    bool HasAnyFlags(EObjectFlags Flags) const { return EnumHasAnyFlags(FlagsPrivate, Flags); }
    bool HasAllFlags(EObjectFlags Flags) const { return EnumHasAllFlags(FlagsPrivate, Flags); }

    // The struct whose member this is; null for the inner property of a container.
    UStruct* GetOwnerStruct() const { return OwnerStruct; }
    // The container property this is the inner property of; null for a struct's member.
    FField* GetOwnerField() const { return OwnerField; }
    void SetOwner(UStruct* Struct)
    {
        OwnerStruct = Struct;
        OwnerField = nullptr;
    }
    void SetOwner(FField* Field)
    {
        OwnerField = Field;
        OwnerStruct = nullptr;
    }

    // The next member of the owning struct, in order.
    FField* Next = nullptr;

private:
    FName NamePrivate;
    EObjectFlags FlagsPrivate;
    UStruct* OwnerStruct = nullptr;
    FField* OwnerField = nullptr;
};

// Placed first in the body of a field kind: its cast bit and name. The base class comes last, as
// it may be a template with several arguments.
#define DECLARE_FIELD(TClass, Kind, ...)                                                                     \
public:                                                                                                      \
    using Super = __VA_ARGS__;                                                                               \
    static constexpr EFieldCastFlags StaticCastFlags = Super::StaticCastFlags | EFieldCastFlags::Kind;       \
    static constexpr const TCHAR* StaticKindName = #Kind;                                                    \
    EFieldCastFlags GetCastFlags() const override                                                            \
    {                                                                                                        \
        return StaticCastFlags;                                                                              \
    }                                                                                                        \
    const TCHAR* GetKindName() const override                                                                \
    {                                                                                                        \
        return StaticKindName;                                                                               \
    }

// The field as a T, or null when it is none or of another kind.
template <typename T> T* CastField(FField* Field)
{
    return Field && Field->IsA(T::StaticCastFlags) ? static_cast<T*>(Field) : nullptr;
}
template <typename T> const T* CastField(const FField* Field)
{
    return Field && Field->IsA(T::StaticCastFlags) ? static_cast<const T*>(Field) : nullptr;
}
