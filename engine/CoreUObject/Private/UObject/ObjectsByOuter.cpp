/*
 * Indexes live objects by outer, so that inner objects can be listed in creation order and found
 * by name without a walk over all objects. UObject's constructor and destructor call Add and
 * Remove, and each object remembers its place in the list in OuterSlot. Removal leaves a null
 * hole, which Compact closes later by renumbering the slots. MakeUniqueName uses the same records
 * and keeps a starting number for each base name.
 */
#include "ObjectsByOuter.h"

#include "UObject/Object.h"

#include <algorithm>

namespace
{
// Splits "Base_12" into "Base" and 12; false for a name without a number at its end.
bool SplitNumberedName(const std::string& Name, std::string& Base, uint64& Number)
{
    const size_t Underscore = Name.rfind('_');
    // Rejects an empty number, and one of more than 18 digits, so the sum below cannot overflow 64
    // bits.
    if (Underscore == std::string::npos || Underscore + 1 >= Name.size() || Name.size() - Underscore - 1 > 18)
    {
        return false;
    }
    Number = 0;
    for (size_t Index = Underscore + 1; Index < Name.size(); ++Index)
    {
        if (Name[Index] < '0' || Name[Index] > '9')
        {
            return false;
        }
        Number = Number * 10 + uint64(Name[Index] - '0');
    }
    Base = Name.substr(0, Underscore);
    return true;
}
} // namespace

FObjectsByOuter& FObjectsByOuter::Get()
{
    static auto* Instance = new FObjectsByOuter;
    return *Instance;
}

void FObjectsByOuter::Add(UObject* Object)
{
    // The first inner object creates the record. Objects without an outer share the record under
    // null.
    FOuterRecord& Record = Records[Object->OuterPrivate];
    Object->OuterSlot = static_cast<int32>(Record.Inner.size());
    Record.Inner.push_back(Object);
    Record.ByName[Object->NamePrivate.GetComparisonIndex()].push_back(Object);
}

void FObjectsByOuter::Remove(UObject* Object)
{
    // An outer's own record goes with it: a later object at the same address starts afresh.
    Records.erase(Object);

    // The outer serves as a key and is not dereferenced, so it may already be freed; its record is
    // then gone too.
    const auto Found = Records.find(Object->OuterPrivate);
    if (Found == Records.end())
    {
        return;
    }
    FOuterRecord& Record = Found->second;
    if (Object->OuterSlot >= 0 && size_t(Object->OuterSlot) < Record.Inner.size() &&
        Record.Inner[size_t(Object->OuterSlot)] == Object)
    {
        // A hole keeps the other objects' slots valid, where erasing would shift them.
        Record.Inner[size_t(Object->OuterSlot)] = nullptr;
        ++Record.NumFreed;
    }
    if (const auto Named = Record.ByName.find(Object->NamePrivate.GetComparisonIndex());
        Named != Record.ByName.end())
    {
        std::erase(Named->second, Object);
        if (Named->second.empty())
        {
            Record.ByName.erase(Named);
        }
    }
    // With holes alone left, the record goes, along with its number hints.
    if (Record.NumFreed == Record.Inner.size())
    {
        Records.erase(Found);
        return;
    }
    std::string Base;
    uint64 Number = 0;
    if (SplitNumberedName(Object->NamePrivate.GetPlainString(), Base, Number))
    {
        if (const auto Hint = Record.LowestFreeNumber.find(Base); Hint != Record.LowestFreeNumber.end())
        {
            // With a hint of 7, freeing "Box_3" lowers it to 3, so that number is found again.
            Hint->second = std::min(Hint->second, Number);
        }
    }
    // 33 holes among 65 entries compact, among 66 they do not. The cost is thus spread over many
    // removals.
    if (Record.NumFreed > 32 && Record.NumFreed * 2 > Record.Inner.size())
    {
        Compact(Record);
    }
}

void FObjectsByOuter::Compact(FOuterRecord& Record)
{
    std::erase(Record.Inner, nullptr);
    for (size_t Index = 0; Index < Record.Inner.size(); ++Index)
    {
        Record.Inner[Index]->OuterSlot = static_cast<int32>(Index);
    }
    Record.NumFreed = 0;
}

UObject* FObjectsByOuter::Find(const UObject* Outer, FName Name) const
{
    const auto Found = Records.find(Outer);
    if (Found == Records.end())
    {
        return nullptr;
    }
    const auto Named = Found->second.ByName.find(Name.GetComparisonIndex());
    // Of several objects with the same name, the one added first is returned.
    return Named == Found->second.ByName.end() || Named->second.empty() ? nullptr : Named->second.front();
}

TArray<UObject*> FObjectsByOuter::GetInner(const UObject* Outer) const
{
    TArray<UObject*> Result;
    if (const auto Found = Records.find(Outer); Found != Records.end())
    {
        Result.Reserve(static_cast<int32>(Found->second.Inner.size() - Found->second.NumFreed));
        for (UObject* Object : Found->second.Inner)
        {
            if (Object)
            {
                Result.Add(Object);
            }
        }
    }
    return Result;
}

FName FObjectsByOuter::MakeUniqueName(const UObject* Outer, const std::string& Base)
{
    const auto Found = Records.find(Outer);
    uint64 Number = 0;
    if (Found != Records.end())
    {
        if (const auto Hint = Found->second.LowestFreeNumber.find(Base);
            Hint != Found->second.LowestFreeNumber.end())
        {
            Number = Hint->second;
        }
    }
    FName Candidate(Base + "_" + std::to_string(Number));
    while (Find(Outer, Candidate))
    {
        Candidate = FName(Base + "_" + std::to_string(++Number));
    }
    // Only an outer that holds objects keeps a hint; without objects every number is free.
    if (Found != Records.end())
    {
        // The number returned is stored, not the next one, since the name is not taken until an
        // object uses it. Two calls with no object made between them give the same name.
        Found->second.LowestFreeNumber[Base] = Number;
    }
    return Candidate;
}
