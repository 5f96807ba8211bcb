/*
 * Keeps an enumeration as an ordered list of name and value pairs and translates between index,
 * name and value by linear search. Lookups between name and value first find an index and then
 * read the pair there, so a failed search passes INDEX_NONE on and ends in the reader's fallback.
 */
#include "UObject/Enum.h"

IMPLEMENT_ENGINE_CLASS(UEnum, "/Script/CoreUObject", "Enum", CLASS_None, EClassCastFlags::UEnum, "Engine")

void UEnum::SetEnums(const TArray<TPair<FName, int64>>& InNames, ECppForm InCppForm, EEnumFlags InFlags)
{
    Names = InNames;
    CppForm = InCppForm;
    EnumFlags = InFlags;
}

FName UEnum::GetNameByIndex(int32 Index) const
{
    return Names.IsValidIndex(Index) ? Names[Index].Key : NAME_None;
}

// The fallback is -1, which a real entry may hold too; a caller that has to tell them apart checks
// the index first.
int64 UEnum::GetValueByIndex(int32 Index) const
{
    return Names.IsValidIndex(Index) ? Names[Index].Value : INDEX_NONE;
}

FString UEnum::GetNameStringByIndex(int32 Index) const
{
    if (!Names.IsValidIndex(Index))
    {
        return FString();
    }
    const std::string& Full = Names[Index].Key.GetPlainString();
    const size_t Separator = Full.rfind("::");
    // "EColor::Red" gives "Red"; a name without "::" is returned whole.
    return FString(Separator == std::string::npos ? Full : Full.substr(Separator + 2));
}

FName UEnum::GetNameByValue(int64 Value) const
{
    return GetNameByIndex(GetIndexByValue(Value));
}

int64 UEnum::GetValueByName(FName Name) const
{
    return GetValueByIndex(GetIndexByName(Name));
}

int32 UEnum::GetIndexByName(FName Name) const
{
    if (Name.IsNone())
    {
        return INDEX_NONE;
    }
    for (int32 Index = 0; Index < Names.Num(); ++Index)
    {
        if (Names[Index].Key == Name)
        {
            return Index;
        }
    }
    // Entries of the other forms may be stored qualified: in EColor, "Red" is tried as given and
    // then as "EColor::Red".
    if (CppForm != ECppForm::Regular)
    {
        const FName Qualified(GetName() + FString("::") + Name.ToString());
        for (int32 Index = 0; Index < Names.Num(); ++Index)
        {
            if (Names[Index].Key == Qualified)
            {
                return Index;
            }
        }
    }
    return INDEX_NONE;
}

// When several names share a value, the first in the list wins.
int32 UEnum::GetIndexByValue(int64 Value) const
{
    for (int32 Index = 0; Index < Names.Num(); ++Index)
    {
        if (Names[Index].Value == Value)
        {
            return Index;
        }
    }
    return INDEX_NONE;
}
