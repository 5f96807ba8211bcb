/*
 * Wraps a std::vector behind an interface with signed 32-bit indices, where a failed search yields
 * INDEX_NONE. Elements stay contiguous and in order, so inserting or removing can invalidate
 * pointers, references and iterators obtained earlier. TMap stores its pairs in this array and
 * relies on that order.
 */
#pragma once

#include "Containers/SmallBlockAllocator.h"
#include "CoreTypes.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <utility>
#include <vector>

// Dynamic array with int32 indices. Indexing out of range is a programming error (asserted);
// callers that take lengths from content test IsValidIndex first. Small buffers come from the
// small-block allocator.
template <typename T> class TArray
{
public:
    using ElementType = T;

    TArray() = default;
    TArray(std::initializer_list<T> Init) : Data(Init) {}

    int32 Num() const { return static_cast<int32>(Data.size()); }
    bool IsEmpty() const { return Data.empty(); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }

    T& operator[](int32 Index)
    {
        // The assertion disappears when NDEBUG is defined, leaving no bounds check in such builds.
        assert(IsValidIndex(Index));
        return Data[static_cast<size_t>(Index)];
    }
    const T& operator[](int32 Index) const
    {
        assert(IsValidIndex(Index));
        return Data[static_cast<size_t>(Index)];
    }

    T* GetData() { return Data.data(); }
    const T* GetData() const { return Data.data(); }
    // The array must not be empty, and nothing here checks it. TMap::Add meets this by calling it
    // right after adding a pair.
    T& Last() { return Data.back(); }
    const T& Last() const { return Data.back(); }

    int32 Add(const T& Item)
    {
        Data.push_back(Item);
        return Num() - 1;
    }
    int32 Add(T&& Item)
    {
        Data.push_back(std::move(Item));
        return Num() - 1;
    }
    template <typename... ArgTypes> int32 Emplace(ArgTypes&&... Args)
    {
        Data.emplace_back(std::forward<ArgTypes>(Args)...);
        return Num() - 1;
    }
    // Returns the index of the first equal element, or of the new one. The search is linear, so
    // filling an array this way takes quadratic time.
    int32 AddUnique(const T& Item)
    {
        const int32 Existing = Find(Item);
        return Existing != INDEX_NONE ? Existing : Add(Item);
    }

    int32 Find(const T& Item) const
    {
        const auto It = std::find(Data.begin(), Data.end(), Item);
        return It == Data.end() ? INDEX_NONE : static_cast<int32>(It - Data.begin());
    }
    bool Contains(const T& Item) const { return Find(Item) != INDEX_NONE; }

    // Removes every element equal to Item, keeping the order of the rest; returns how many.
    int32 Remove(const T& Item)
    {
        const auto OldNum = Data.size();
        Data.erase(std::remove(Data.begin(), Data.end(), Item), Data.end());
        return static_cast<int32>(OldNum - Data.size());
    }
    // Shifts later elements down by one, so a loop that removes at Index must visit the same Index
    // again.
    void RemoveAt(int32 Index)
    {
        assert(IsValidIndex(Index));
        Data.erase(Data.begin() + Index);
    }
    // Negative counts become 0 first, since converting them straight to size_t would request an
    // enormous size.
    void SetNum(int32 NewNum) { Data.resize(static_cast<size_t>(std::max(NewNum, 0))); }
    void Reserve(int32 Number) { Data.reserve(static_cast<size_t>(std::max(Number, 0))); }
    // Destroys the elements but keeps the capacity, so refilling up to the old size does not
    // allocate. Reset behaves the same.
    void Empty() { Data.clear(); }
    void Reset() { Data.clear(); }

    auto begin() { return Data.begin(); }
    auto end() { return Data.end(); }
    auto begin() const { return Data.begin(); }
    auto end() const { return Data.end(); }

    // Equal means the same length and equal elements in the same order; capacity plays no part.
    bool operator==(const TArray& Other) const = default;

private:
    std::vector<T, TContainerAllocator<T>> Data;
};
