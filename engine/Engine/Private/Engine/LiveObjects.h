#pragma once

#include "Containers/Array.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

// Collections of the framework hand out only objects that still exist and are not flagged.

// The objects of class T directly inside Outer that are not flagged, in creation order.
template <typename T> TArray<T*> GetLiveObjectsWithOuter(const UObject* Outer)
{
    TArray<T*> Objects;
    for (UObject* Object : GetObjectsWithOuter(Outer))
    {
        if (T* Typed = Cast<T>(Object); IsValid(Typed))
        {
            Objects.Add(Typed);
        }
    }
    return Objects;
}
