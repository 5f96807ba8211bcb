/*
 * Every operator new here goes through Allocate or AllocateAligned, which count the call, and
 * every operator delete goes through Free. The throwing forms turn a null result into
 * std::bad_alloc, while the nothrow forms hand the null back. One Free serves all the delete forms
 * because std::free releases memory from both malloc and posix_memalign. The counters are never
 * reset, so a measurement is the difference of two readings.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Being per thread, these need no lock or atomic. A block freed on another thread counts there, so
// one thread's two totals need not match.
thread_local uint64_t GAllocations = 0;
thread_local uint64_t GDeallocations = 0;

void* Allocate(std::size_t Size)
{
    // Counted before the call to malloc, so a failed request counts too.
    ++GAllocations;
    // A request of 0 bytes still needs a unique pointer.
    return std::malloc(Size != 0 ? Size : 1);
}

void* AllocateAligned(std::size_t Size, std::align_val_t Alignment)
{
    ++GAllocations;
    std::size_t Align = static_cast<std::size_t>(Alignment);
    // posix_memalign rejects alignments below the pointer size: with 8-byte pointers, a request
    // for 4 is raised to 8 instead of failing.
    if (Align < sizeof(void*))
    {
        Align = sizeof(void*);
    }
    void* Memory = nullptr;
    return posix_memalign(&Memory, Align, Size != 0 ? Size : 1) == 0 ? Memory : nullptr;
}

void Free(void* Memory) noexcept
{
    // std::free accepts null; the test keeps deletes of null out of the count.
    if (Memory)
    {
        ++GDeallocations;
        std::free(Memory);
    }
}

void* AllocateOrThrow(std::size_t Size)
{
    if (void* Memory = Allocate(Size))
    {
        return Memory;
    }
    throw std::bad_alloc();
}

void* AllocateAlignedOrThrow(std::size_t Size, std::align_val_t Alignment)
{
    if (void* Memory = AllocateAligned(Size, Alignment))
    {
        return Memory;
    }
    throw std::bad_alloc();
}
} // namespace

uint64_t AllocationCounter::Allocations()
{
    return GAllocations;
}

uint64_t AllocationCounter::Deallocations()
{
    return GDeallocations;
}

void* operator new(std::size_t Size)
{
    return AllocateOrThrow(Size);
}
void* operator new[](std::size_t Size)
{
    return AllocateOrThrow(Size);
}
// Calls Allocate directly, since an exception leaving a noexcept function would end the process.
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept
{
    return Allocate(Size);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept
{
    return Allocate(Size);
}
void* operator new(std::size_t Size, std::align_val_t Alignment)
{
    return AllocateAlignedOrThrow(Size, Alignment);
}
void* operator new[](std::size_t Size, std::align_val_t Alignment)
{
    return AllocateAlignedOrThrow(Size, Alignment);
}
void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(Size, Alignment);
}
void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(Size, Alignment);
}

void operator delete(void* Memory) noexcept
{
    Free(Memory);
}
void operator delete[](void* Memory) noexcept
{
    Free(Memory);
}
void operator delete(void* Memory, std::size_t) noexcept
{
    Free(Memory);
}
void operator delete[](void* Memory, std::size_t) noexcept
{
    Free(Memory);
}
// The language calls this form when a constructor throws after a nothrow new.
void operator delete(void* Memory, const std::nothrow_t&) noexcept
{
    Free(Memory);
}
void operator delete[](void* Memory, const std::nothrow_t&) noexcept
{
    Free(Memory);
}
void operator delete(void* Memory, std::align_val_t) noexcept
{
    Free(Memory);
}
void operator delete[](void* Memory, std::align_val_t) noexcept
{
    Free(Memory);
}
void operator delete(void* Memory, std::size_t, std::align_val_t) noexcept
{
    Free(Memory);
}
void operator delete[](void* Memory, std::size_t, std::align_val_t) noexcept
{
    Free(Memory);
}
void operator delete(void* Memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    Free(Memory);
}
void operator delete[](void* Memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    Free(Memory);
}
