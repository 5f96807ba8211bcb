#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "UObject/Class.h"

enum class EEnumFlags : uint8
{
    None = 0,
    // The enumerators are bits of a set.
    Flags = 1u << 0,
};
ENUM_CLASS_FLAGS(EEnumFlags)

// A reflected enumeration: its enumerators' names and values, in order.
class UEnum : public UField
{
    DECLARE_ENGINE_CLASS(UEnum, UField)

public:
    // How the enumeration is declared in native code. A plain (regular) enumeration's enumerators are
    // registered under their bare names; the scoped forms' under "Type::Name".
    enum class ECppForm : uint8
    {
        Regular,
        Namespaced,
        EnumClass,
    };

    UEnum() = default;

    // Replaces the enumerators. Names are taken as given: qualifying them is the caller's choice.
    void SetEnums(const TArray<TPair<FName, int64>>& InNames, ECppForm InCppForm, EEnumFlags InFlags);

    int32 NumEnums() const { return Names.Num(); }
    // None, or INDEX_NONE, for an index outside the enumeration.
    FName GetNameByIndex(int32 Index) const;
    int64 GetValueByIndex(int32 Index) const;
    // The name without the "Type::" of the scoped forms.
    FString GetNameStringByIndex(int32 Index) const;
    // The first enumerator with that value; None when there is none.
    FName GetNameByValue(int64 Value) const;
    // By the registered name; for the scoped forms also by the bare name. INDEX_NONE when unknown.
    int64 GetValueByName(FName Name) const;
    int32 GetIndexByName(FName Name) const;
    int32 GetIndexByValue(int64 Value) const;
    bool IsValidEnumValue(int64 Value) const { return GetIndexByValue(Value) != INDEX_NONE; }
    bool IsValidEnumName(FName Name) const { return GetIndexByName(Name) != INDEX_NONE; }

    ECppForm GetCppForm() const { return CppForm; }
    bool HasAnyEnumFlags(EEnumFlags Flags) const { return EnumHasAnyFlags(EnumFlags, Flags); }
    EEnumFlags GetEnumFlags() const { return EnumFlags; }

    // The type's name in native code.
    FString CppType;

private:
    TArray<TPair<FName, int64>> Names;
    ECppForm CppForm = ECppForm::Regular;
    EEnumFlags EnumFlags = EEnumFlags::None;
};
