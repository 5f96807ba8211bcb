#pragma once

#include "Containers/Array.h"
#include "Names/Name.h"

#include <string>
#include <unordered_map>
#include <vector>

class UObject;

// The objects inside each outer: in the order of creation, by name, and the lowest number that
// may still be free for each base of a unique name. Every operation costs about the same however
// many objects an outer holds.
class FObjectsByOuter
{
public:
    // Made once and never destroyed, so that objects freed at the very end of the process still
    // find it, whatever the order of static destruction.
    static FObjectsByOuter& Get();

    void Add(UObject* Object);
    void Remove(UObject* Object);

    // The earliest created object named Name directly inside Outer, or null.
    UObject* Find(const UObject* Outer, FName Name) const;
    TArray<UObject*> GetInner(const UObject* Outer) const;
    // The first of Base_0, Base_1, ... that no object inside Outer has.
    FName MakeUniqueName(const UObject* Outer, const std::string& Base);

private:
    struct FOuterRecord
    {
        // Creation order; null where an object was freed, until the next compaction.
        std::vector<UObject*> Inner;
        size_t NumFreed = 0;
        std::unordered_map<int32, std::vector<UObject*>> ByName;
        // For each base: every number below this one is taken.
        std::unordered_map<std::string, uint64> LowestFreeNumber;
    };

    void Compact(FOuterRecord& Record);

    std::unordered_map<const UObject*, FOuterRecord> Records;
};
