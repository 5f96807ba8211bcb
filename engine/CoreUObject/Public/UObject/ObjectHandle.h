#pragma once

#include "UObject/Object.h"
#include "UObject/ObjectArray.h"

// Index plus serial number of an object in the object array. Never keeps the object alive and
// never dangles: once the object is freed, it resolves to null.
class FObjectHandle
{
public:
    FObjectHandle() = default;
    explicit FObjectHandle(const UObject* Object)
    {
        if (Object)
        {
            Index = Object->GetUniqueID();
            SerialNumber = FUObjectArray::Get().GetSerialNumber(Index);
        }
    }

    // The object while it exists, whether or not it is flagged as garbage.
    // A null handle (index INDEX_NONE) is outside the array: it reads null.
    UObject* ResolveEvenIfGarbage() const { return FUObjectArray::Get().Resolve(Index, SerialNumber); }
    // The object while it exists and is not flagged as garbage.
    UObject* Resolve() const { return FUObjectArray::Get().ResolveUnflagged(Index, SerialNumber); }
    bool IsNull() const { return Index == INDEX_NONE; }

    bool operator==(const FObjectHandle& Other) const = default;

private:
    int32 Index = INDEX_NONE;
    int32 SerialNumber = 0;
};
