#pragma once

#include "CoreTypes.h"
#include "Misc/CacheLine.h"

#include <cstddef>
#include <map>
#include <set>
#include <utility>
#include <vector>

// The memory of objects. Objects of one kind (one class) lie side by side in chunks, in the
// order of creation, so that a walk over many objects of a class in that order reads memory
// forward and the hardware can fetch it ahead. A free slot is reused lowest first, the earliest
// chunk first, so that the order holds after objects come and go. A chunk that empties is given
// back while another chunk of its kind has room.
//
// Every slot starts on a cache line, so that a class's layout alone decides which lines of its
// objects a frame touches: the members a frame reads, kept together near the start of a class,
// then share lines in every object, wherever it lies.
//
// Under AddressSanitizer free slots are poisoned and every slot is followed by a poisoned gap,
// so that a use after free and an overrun into the next object are still reported.
class FObjectAllocator
{
public:
    // Made once and never destroyed, so that objects freed at the very end of the process still
    // find it, whatever the order of static destruction.
    static FObjectAllocator& Get();

    // Memory for one object of Size bytes aligned to Alignment (a power of two, at most
    // MaxAlignment), from the chunks of Kind: objects given the same Kind and Size share them.
    void* Allocate(const void* Kind, size_t Size, size_t Alignment);
    // Memory from Allocate, whose object has been destroyed.
    void Free(void* Memory);

    static constexpr size_t MaxAlignment = 64;

private:
    struct FPool;
    struct FChunk
    {
        std::byte* Memory = nullptr;
        size_t Bytes = 0;
        FPool* Pool = nullptr;
        // Creation order among the pool's chunks.
        uint64 Sequence = 0;
        int32 NumSlots = 0;
        int32 NumUsed = 0;
        // No word below this one has a free slot.
        int32 FirstFreeWord = 0;
        std::vector<uint64> UsedBits;
    };
    struct FPool
    {
        size_t Stride = 0;
        size_t ObjectSize = 0;
        size_t ChunkBytes = 0;
        uint64 NextSequence = 0;
        // The chunks with a free slot, earliest first.
        std::set<std::pair<uint64, FChunk*>> NonFull;
    };

    FChunk* AddChunk(FPool& Pool);
    void ReleaseChunk(FChunk* Chunk);

    std::map<std::pair<const void*, size_t>, FPool> Pools;
    // Every chunk by the address of its first byte.
    std::map<const std::byte*, FChunk*> ChunksByAddress;
};
