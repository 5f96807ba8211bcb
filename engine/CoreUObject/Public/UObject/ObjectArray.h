#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"

class UObject;

// The table of live objects. Each object has a slot; a slot's serial number grows every time
// its object is freed, so that an index plus a serial number names one object for good and a
// stale pair reads as no object, never as a freed or a reused one. The slot also holds whether
// its object is flagged as garbage, so that a weak pointer resolves from the slot alone.
//
// The objects and the slots' states are two arrays: a resolve reads twelve bytes a slot, and
// the slots of the objects made together (an actor and its components) share fewer cache lines.
class FUObjectArray
{
public:
    // Inline and without a test: every weak and object pointer read goes through it.
    static FUObjectArray& Get();

    int32 AllocateIndex(UObject* Object, bool bGarbage);
    void FreeIndex(int32 Index);
    // Kept by the object as its garbage flag changes.
    void SetGarbage(int32 Index, bool bGarbage)
    {
        States[Index] = (States[Index] & ~GarbageBit) | (bGarbage ? GarbageBit : 0u);
    }

    // The object in that slot when its serial number still matches, else null.
    UObject* Resolve(int32 Index, int32 SerialNumber) const
    {
        return IsInRange(Index) && States.GetData()[Index] >> 1 == uint32(SerialNumber)
                   ? Objects.GetData()[Index]
                   : nullptr;
    }
    // The same, and null for an object flagged as garbage: one comparison tests both.
    UObject* ResolveUnflagged(int32 Index, int32 SerialNumber) const
    {
        return IsInRange(Index) && States.GetData()[Index] == uint32(SerialNumber) << 1
                   ? Objects.GetData()[Index]
                   : nullptr;
    }
    int32 GetSerialNumber(int32 Index) const { return int32(States[Index] >> 1); }

    int32 GetNumSlots() const { return Objects.Num(); }
    int32 GetNumLiveObjects() const { return NumLive; }
    UObject* GetObjectAt(int32 Index) const { return Objects[Index]; }

private:
    // A slot's state: its serial number times two, plus this bit while its object is flagged.
    static constexpr uint32 GarbageBit = 1;

    // One unsigned test rules out negative indices too.
    bool IsInRange(int32 Index) const { return uint32(Index) < uint32(Objects.Num()); }

    constexpr FUObjectArray() = default;

    // Made before any code runs (constant initialisation) and never destroyed, so that objects freed
    // at the very end of the process still find it, whatever the order of static destruction.
    union FStorage;
    static FStorage Storage;

    TArray<UObject*> Objects;
    TArray<uint32> States;
    TArray<int32> FreeSlots;
    int32 NumLive = 0;
};

union FUObjectArray::FStorage
{
    FUObjectArray Array;
    constexpr FStorage() : Array() {}
    ~FStorage() {}
};

inline constinit FUObjectArray::FStorage FUObjectArray::Storage{};

inline FUObjectArray& FUObjectArray::Get()
{
    return Storage.Array;
}
