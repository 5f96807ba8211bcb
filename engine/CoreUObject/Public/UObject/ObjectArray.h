#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"

class UObject;

// The table of live objects. Each object has a slot; a slot's serial number grows every time
// its object is freed, so that an index plus a serial number names one object for good and a
// stale pair reads as no object, never as a freed or a reused one. The slot also holds whether
// its object is flagged as garbage, so that a weak pointer resolves from the slot alone.
class FUObjectArray
{
public:
    struct FItem
    {
        UObject* Object = nullptr;
        int32 SerialNumber = 0;
        bool bGarbage = false;
    };

    // Inline and without a test: every weak and object pointer read goes through it.
    static FUObjectArray& Get();

    int32 AllocateIndex(UObject* Object, bool bGarbage);
    void FreeIndex(int32 Index);
    // Kept by the object as its garbage flag changes.
    void SetGarbage(int32 Index, bool bGarbage) { Items[Index].bGarbage = bGarbage; }

    // The object in that slot when its serial number still matches, else null.
    UObject* Resolve(int32 Index, int32 SerialNumber) const
    {
        const FItem* Item = Find(Index, SerialNumber);
        return Item ? Item->Object : nullptr;
    }
    // The same, and null for an object flagged as garbage.
    UObject* ResolveUnflagged(int32 Index, int32 SerialNumber) const
    {
        const FItem* Item = Find(Index, SerialNumber);
        return Item && !Item->bGarbage ? Item->Object : nullptr;
    }
    int32 GetSerialNumber(int32 Index) const { return Items[Index].SerialNumber; }

    int32 GetNumSlots() const { return Items.Num(); }
    int32 GetNumLiveObjects() const { return NumLive; }
    UObject* GetObjectAt(int32 Index) const { return Items[Index].Object; }

private:
    const FItem* Find(int32 Index, int32 SerialNumber) const
    {
        // One unsigned test rules out negative indices too.
        if (uint32(Index) >= uint32(Items.Num()))
        {
            return nullptr;
        }
        const FItem& Item = Items.GetData()[Index];
        return Item.SerialNumber == SerialNumber ? &Item : nullptr;
    }

    constexpr FUObjectArray() = default;

    // Made before any code runs (constant initialisation) and never destroyed, so that objects freed
    // at the very end of the process still find it, whatever the order of static destruction.
    union FStorage;
    static FStorage Storage;

    TArray<FItem> Items;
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
