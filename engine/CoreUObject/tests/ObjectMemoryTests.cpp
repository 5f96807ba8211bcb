/*
 * Checks object placement by comparing raw addresses: a steady distance between neighbours, reuse
 * of freed places from the lowest up, and starts on cache-line boundaries. Four small classes
 * supply objects of different size and alignment. Because the tests assume a fresh run of memory,
 * a class used for exact positions must not be shared with another test that runs before it.
 */
#include "Misc/CacheLine.h"
#include "UObject/Class.h"
#include "UObject/GarbageCollection.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Where objects live: the objects of a class side by side in creation order, free places reused
// lowest first. Each test has classes of its own, so that it starts from empty memory.

namespace
{
class UTestRunThing : public UObject
{
    DECLARE_ENGINE_CLASS(UTestRunThing, UObject)

public:
    UTestRunThing() = default;
    // Forty bytes of padding that keep the size off a multiple of the cache line, as the alignment
    // test asserts at compile time.
    int64 Payload[5] = {};
};

class UTestRunOther : public UObject
{
    DECLARE_ENGINE_CLASS(UTestRunOther, UObject)

public:
    UTestRunOther() = default;
};

class UTestReuseThing : public UObject
{
    DECLARE_ENGINE_CLASS(UTestReuseThing, UObject)

public:
    UTestReuseThing() = default;
};

// Over-aligned on purpose, to go through allocation beside a class with ordinary alignment.
class alignas(64) UTestAlignedThing : public UObject
{
    DECLARE_ENGINE_CLASS(UTestAlignedThing, UObject)

public:
    UTestAlignedThing() = default;
    int32 Value = 0;
};

uintptr_t AddressOf(const UObject* Object)
{
    return reinterpret_cast<uintptr_t>(Object);
}

// Flags the whole batch first and collects once. The pointers dangle afterwards, and an object
// already freed must not be in the list, since flagging it would write to freed memory.
void FreeAll(const std::vector<UObject*>& Objects)
{
    for (UObject* Object : Objects)
    {
        Object->MarkAsGarbage();
    }
    CollectGarbage();
}
} // namespace

IMPLEMENT_ENGINE_CLASS(UTestRunThing, "/Script/ObjectMemoryTests", "TestRunThing", CLASS_None, CASTCLASS_None,
                       "Engine")
IMPLEMENT_ENGINE_CLASS(UTestRunOther, "/Script/ObjectMemoryTests", "TestRunOther", CLASS_None, CASTCLASS_None,
                       "Engine")
IMPLEMENT_ENGINE_CLASS(UTestReuseThing, "/Script/ObjectMemoryTests", "TestReuseThing", CLASS_None,
                       CASTCLASS_None, "Engine")
IMPLEMENT_ENGINE_CLASS(UTestAlignedThing, "/Script/ObjectMemoryTests", "TestAlignedThing", CLASS_None,
                       CASTCLASS_None, "Engine")

TEST(ObjectMemory, ObjectsOfAClassLieSideBySideInCreationOrder)
{
    // Objects of another class made in between do not break the run.
    std::vector<UObject*> Made;
    std::vector<uintptr_t> Addresses;
    for (int32 Index = 0; Index < 16; ++Index)
    {
        Made.push_back(NewObject<UTestRunThing>(nullptr));
        Addresses.push_back(AddressOf(Made.back()));
        Made.push_back(NewObject<UTestRunOther>(nullptr));
    }
    // Measured and not computed, because a place may be larger than the object: starts are rounded
    // to cache lines, so sizeof gives just a lower bound.
    const uintptr_t Stride = Addresses[1] - Addresses[0];
    EXPECT_GE(Stride, sizeof(UTestRunThing));
    for (size_t Index = 1; Index < Addresses.size(); ++Index)
    {
        EXPECT_EQ(Addresses[Index] - Addresses[Index - 1], Stride) << "object " << Index;
    }
    FreeAll(Made);
}

TEST(ObjectMemory, FreedPlacesAreReusedLowestFirst)
{
    std::vector<UObject*> Things;
    for (int32 Index = 0; Index < 12; ++Index)
    {
        Things.push_back(NewObject<UTestReuseThing>(nullptr));
    }
    const uintptr_t Stride = AddressOf(Things[1]) - AddressOf(Things[0]);
    // Flagged out of order, so that reuse in the order 3, 5, 9 shows that the address decides and
    // not the order of flagging.
    for (const int32 Index : {9, 3, 5})
    {
        Things[size_t(Index)]->MarkAsGarbage();
    }
    CollectGarbage();
    std::vector<UObject*> Live;
    for (const int32 Index : {3, 5, 9})
    {
        // Worked out from the first object, which is still alive; the pointers at 3, 5 and 9
        // dangle after the collection.
        const uintptr_t Freed = AddressOf(Things[0]) + uintptr_t(Index) * Stride;
        Live.push_back(NewObject<UTestReuseThing>(nullptr));
        EXPECT_EQ(AddressOf(Live.back()), Freed) << "place " << Index;
    }
    // The three gaps are filled again, so places 0 to 11 are taken and the next object goes to
    // place 12.
    Live.push_back(NewObject<UTestReuseThing>(nullptr));
    EXPECT_EQ(AddressOf(Live.back()), AddressOf(Things[0]) + 12 * Stride) << "then after the last one";
    // The nine survivors of the first batch. Indices 3, 5 and 9 are left out because their objects
    // are gone and the new ones in those places are already in Live.
    for (const int32 Index : {0, 1, 2, 4, 6, 7, 8, 10, 11})
    {
        Live.push_back(Things[size_t(Index)]);
    }
    FreeAll(Live);
}

TEST(ObjectMemory, ObjectsStartOnACacheLine)
{
    // Whatever the class's size and alignment: a class's layout decides the lines a read touches.
    static_assert(sizeof(UTestRunThing) % CacheLineBytes != 0 && alignof(UTestRunThing) < CacheLineBytes);
    // The two classes take turns, so the boundary is checked for both while their allocations are
    // interleaved.
    std::vector<UObject*> Things;
    for (int32 Index = 0; Index < 8; ++Index)
    {
        Things.push_back(NewObject<UTestAlignedThing>(nullptr));
        EXPECT_EQ(AddressOf(Things.back()) % CacheLineBytes, 0u) << "aligned object " << Index;
        Things.push_back(NewObject<UTestRunThing>(nullptr));
        EXPECT_EQ(AddressOf(Things.back()) % CacheLineBytes, 0u) << "object " << Index;
    }
    FreeAll(Things);
}
