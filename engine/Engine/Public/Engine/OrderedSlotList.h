#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "UObject/ObjectPtr.h"

// Objects in the order they were added, each remembering its slot, so that adding, finding and
// removing one take constant time (amortised) however long the list is. A removal leaves a hole
// (a null entry); once the holes are half of the list they are closed, keeping the order, and
// every remaining object's slot is renumbered.
//
// The slot lives in the object: SlotOf(T&) returns a pointer to it, or null for an object whose
// slot belongs to another list (such an entry is found and removed by a scan instead).
template <typename T> class TOrderedSlotList
{
public:
    // Entries in order, holes included; an entry also reads null once its object is freed.
    const TArray<TObjectPtr<T>>& GetEntries() const { return Entries; }
    // The entries that are not holes; an object freed without leaving counts until the next close.
    int32 NumListed() const { return Entries.Num() - NumHoles; }

    // The entries whose object exists and is not flagged, in order.
    TArray<TObjectPtr<T>> GetLive() const
    {
        TArray<TObjectPtr<T>> Live;
        Live.Reserve(NumListed());
        for (const TObjectPtr<T>& Entry : Entries)
        {
            if (IsValid(Entry.Get()))
            {
                Live.Add(Entry);
            }
        }
        return Live;
    }

    // The slot of Object, or INDEX_NONE when it is not listed. Slot is what the object remembers.
    int32 Find(const T* Object, int32 Slot) const
    {
        if (Entries.IsValidIndex(Slot) && Entries[Slot].Get() == Object)
        {
            return Slot;
        }
        return INDEX_NONE;
    }
    // Finds Object by a scan, for an entry that remembers no slot here.
    int32 FindByScan(const T* Object) const
    {
        for (int32 Slot = 0; Object && Slot < Entries.Num(); ++Slot)
        {
            if (Entries[Slot].Get() == Object)
            {
                return Slot;
            }
        }
        return INDEX_NONE;
    }

    // Appends Object and returns its slot.
    int32 Add(T* Object) { return Entries.Add(TObjectPtr<T>(Object)); }

    // Makes the entry at Slot (a valid slot) a hole, closing the holes when they are half the list.
    template <typename SlotOfType> void RemoveAt(int32 Slot, SlotOfType&& SlotOf)
    {
        Entries[Slot] = nullptr;
        ++NumHoles;
        if (NumHoles * 2 >= Entries.Num())
        {
            CloseHoles(SlotOf);
        }
    }

    void Empty()
    {
        Entries.Empty();
        NumHoles = 0;
    }

private:
    template <typename SlotOfType> void CloseHoles(SlotOfType&& SlotOf)
    {
        int32 NumKept = 0;
        for (int32 Slot = 0; Slot < Entries.Num(); ++Slot)
        {
            if (T* Object = Entries[Slot].Get())
            {
                if (int32* Remembered = SlotOf(*Object); Remembered && *Remembered == Slot)
                {
                    *Remembered = NumKept;
                }
                Entries[NumKept++] = Entries[Slot];
            }
        }
        Entries.SetNum(NumKept);
        NumHoles = 0;
    }

    TArray<TObjectPtr<T>> Entries;
    int32 NumHoles = 0;
};
