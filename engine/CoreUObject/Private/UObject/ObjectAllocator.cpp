#include "ObjectAllocator.h"

#include "Fatal.h"

#include "Misc/AddressSanitizer.h"

#include <algorithm>
#include <bit>
#include <new>

namespace
{
// The first chunk of a kind is small (most classes have a default object and a few instances);
// each further one doubles, up to the largest.
constexpr size_t FirstChunkBytes = 4096;
constexpr size_t LargestChunkBytes = 256 * 1024;
#if ENGINE_ADDRESS_SANITIZER
// The poisoned gap after every slot.
constexpr size_t RedZoneBytes = 64;
#else
constexpr size_t RedZoneBytes = 0;
#endif

size_t RoundUp(const size_t Value, const size_t Multiple)
{
    return (Value + Multiple - 1) / Multiple * Multiple;
}
} // namespace

FObjectAllocator& FObjectAllocator::Get()
{
    static auto* Allocator = new FObjectAllocator;
    return *Allocator;
}

void* FObjectAllocator::Allocate(const void* Kind, const size_t Size, const size_t Alignment)
{
    if (Alignment > MaxAlignment || !std::has_single_bit(Alignment))
    {
        Fatal("an object asks for an alignment the engine does not give");
    }
    FPool& Pool = Pools[{Kind, Size}];
    if (Pool.Stride == 0)
    {
        const size_t SlotAlignment = std::max<size_t>(Alignment, CacheLineBytes);
        Pool.ObjectSize = std::max<size_t>(Size, 1);
        Pool.Stride = RoundUp(Pool.ObjectSize + RedZoneBytes, SlotAlignment);
        Pool.ChunkBytes = FirstChunkBytes;
    }
    FChunk* Chunk = Pool.NonFull.empty() ? AddChunk(Pool) : Pool.NonFull.begin()->second;

    int32 Word = Chunk->FirstFreeWord;
    while (Chunk->UsedBits[size_t(Word)] == ~uint64(0))
    {
        ++Word;
    }
    Chunk->FirstFreeWord = Word;
    uint64& Bits = Chunk->UsedBits[size_t(Word)];
    const int32 Slot = Word * 64 + std::countr_one(Bits);
    Bits |= uint64(1) << (Slot % 64);
    if (++Chunk->NumUsed == Chunk->NumSlots)
    {
        Pool.NonFull.erase({Chunk->Sequence, Chunk});
    }
    std::byte* Memory = Chunk->Memory + size_t(Slot) * Pool.Stride;
    ENGINE_UNPOISON_MEMORY(Memory, Pool.ObjectSize);
    return Memory;
}

void FObjectAllocator::Free(void* Memory)
{
    const auto* Address = static_cast<const std::byte*>(Memory);
    auto It = ChunksByAddress.upper_bound(Address);
    if (It == ChunksByAddress.begin())
    {
        Fatal("freeing memory that no object chunk holds");
    }
    FChunk* Chunk = std::prev(It)->second;
    const size_t Offset = size_t(Address - Chunk->Memory);
    FPool& Pool = *Chunk->Pool;
    if (Offset >= Chunk->Bytes || Offset % Pool.Stride != 0)
    {
        Fatal("freeing memory that no object chunk holds");
    }
    const int32 Slot = int32(Offset / Pool.Stride);
    uint64& Bits = Chunk->UsedBits[size_t(Slot / 64)];
    const uint64 Bit = uint64(1) << (Slot % 64);
    if (!(Bits & Bit))
    {
        Fatal("an object's memory is freed twice");
    }
    Bits &= ~Bit;
    Chunk->FirstFreeWord = std::min(Chunk->FirstFreeWord, Slot / 64);
    ENGINE_POISON_MEMORY(Memory, Pool.ObjectSize);
    if (Chunk->NumUsed-- == Chunk->NumSlots)
    {
        Pool.NonFull.insert({Chunk->Sequence, Chunk});
    }
    // An empty chunk stays while it is the only one with room, so that an object made and freed
    // over and over at a chunk's edge does not make and free a chunk each time.
    if (Chunk->NumUsed == 0 && Pool.NonFull.size() > 1)
    {
        ReleaseChunk(Chunk);
    }
}

FObjectAllocator::FChunk* FObjectAllocator::AddChunk(FPool& Pool)
{
    auto* Chunk = new FChunk;
    Chunk->NumSlots = int32(std::max<size_t>(Pool.ChunkBytes / Pool.Stride, 1));
    Chunk->Bytes = size_t(Chunk->NumSlots) * Pool.Stride;
    Chunk->Memory = static_cast<std::byte*>(::operator new(Chunk->Bytes, std::align_val_t(MaxAlignment)));
    Chunk->Pool = &Pool;
    Chunk->Sequence = Pool.NextSequence++;
    Chunk->UsedBits.assign(size_t((Chunk->NumSlots + 63) / 64), 0);
    // The bits past the last slot read as used, so that a search never goes beyond it.
    if (const int32 Tail = Chunk->NumSlots % 64)
    {
        Chunk->UsedBits.back() = ~uint64(0) << Tail;
    }
    ENGINE_POISON_MEMORY(Chunk->Memory, Chunk->Bytes);
    Pool.ChunkBytes = std::min(Pool.ChunkBytes * 2, LargestChunkBytes);
    Pool.NonFull.insert({Chunk->Sequence, Chunk});
    ChunksByAddress.emplace(Chunk->Memory, Chunk);
    return Chunk;
}

void FObjectAllocator::ReleaseChunk(FChunk* Chunk)
{
    FPool& Pool = *Chunk->Pool;
    Pool.NonFull.erase({Chunk->Sequence, Chunk});
    ChunksByAddress.erase(Chunk->Memory);
    ENGINE_UNPOISON_MEMORY(Chunk->Memory, Chunk->Bytes);
    ::operator delete(Chunk->Memory, std::align_val_t(MaxAlignment));
    delete Chunk;
}
