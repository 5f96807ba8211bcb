#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"

#include <utility>

template <typename KeyType, typename ValueType> struct TPair
{
    KeyType Key;
    ValueType Value;

    bool operator==(const TPair& Other) const = default;
};

// Map that keeps its pairs in insertion order; keys are compared with ==.
// Lookups are linear: the maps the game passes hold a handful of entries.
template <typename KeyType, typename ValueType> class TMap
{
public:
    using ElementType = TPair<KeyType, ValueType>;

    int32 Num() const { return Pairs.Num(); }
    bool IsEmpty() const { return Pairs.IsEmpty(); }

    // Adds the pair, or replaces the value of an existing key in place.
    ValueType& Add(const KeyType& Key, const ValueType& Value)
    {
        if (ValueType* Existing = Find(Key))
        {
            *Existing = Value;
            return *Existing;
        }
        Pairs.Add(ElementType{Key, Value});
        return Pairs.Last().Value;
    }

    ValueType* Find(const KeyType& Key)
    {
        for (ElementType& Pair : Pairs)
        {
            if (Pair.Key == Key)
            {
                return &Pair.Value;
            }
        }
        return nullptr;
    }
    const ValueType* Find(const KeyType& Key) const { return const_cast<TMap*>(this)->Find(Key); }
    bool Contains(const KeyType& Key) const { return Find(Key) != nullptr; }
    ValueType FindRef(const KeyType& Key) const
    {
        const ValueType* Found = Find(Key);
        return Found ? *Found : ValueType();
    }

    int32 Remove(const KeyType& Key)
    {
        for (int32 Index = 0; Index < Pairs.Num(); ++Index)
        {
            if (Pairs[Index].Key == Key)
            {
                Pairs.RemoveAt(Index);
                return 1;
            }
        }
        return 0;
    }
    void Empty() { Pairs.Empty(); }

    auto begin() { return Pairs.begin(); }
    auto end() { return Pairs.end(); }
    auto begin() const { return Pairs.begin(); }
    auto end() const { return Pairs.end(); }

    bool operator==(const TMap& Other) const = default;

private:
    TArray<ElementType> Pairs;
};
