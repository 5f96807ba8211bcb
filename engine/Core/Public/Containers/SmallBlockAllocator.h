#pragma once

#include "CoreTypes.h"
#include "Misc/AddressSanitizer.h"

#include <cstddef>
#include <new>

// Memory for the small buffers of containers: blocks of up to MaxBlockSize bytes in size classes
// of Granularity bytes, each class a free list of the calling thread, fed from pages it carves in
// order. Taking a block and giving it back are a few instructions each, where the heap takes a
// call and its bookkeeping; a block given back serves the next request of its class. Pages are
// kept until the process ends. Larger requests go to operator new, and so does every request
// under AddressSanitizer, which then watches each buffer on its own.
class FSmallBlockAllocator
{
public:
    static constexpr size_t Granularity = 16;
    static constexpr size_t MaxBlockSize = 256;

    // Size bytes aligned to Granularity; Size 0 gives a block of its own too.
    static void* Allocate(const size_t Size)
    {
        if (ENGINE_ADDRESS_SANITIZER || Size > MaxBlockSize)
        {
            return ::operator new(Size);
        }
        const size_t SizeClass = ClassOf(Size);
        FFreeBlock* Block = FreeLists[SizeClass];
        if (!Block)
        {
            return AllocateFromPage(SizeClass);
        }
        FreeLists[SizeClass] = Block->Next;
        return Block;
    }

    // Memory from Allocate with the same Size.
    static void Free(void* Memory, const size_t Size) noexcept
    {
        if (ENGINE_ADDRESS_SANITIZER || Size > MaxBlockSize)
        {
            ::operator delete(Memory);
            return;
        }
        const size_t SizeClass = ClassOf(Size);
        auto* Block = static_cast<FFreeBlock*>(Memory);
        Block->Next = FreeLists[SizeClass];
        FreeLists[SizeClass] = Block;
    }

private:
    struct FFreeBlock
    {
        FFreeBlock* Next;
    };

    static constexpr size_t NumClasses = MaxBlockSize / Granularity;

    static constexpr size_t ClassOf(const size_t Size) { return Size == 0 ? 0 : (Size - 1) / Granularity; }
    static void* AllocateFromPage(size_t SizeClass);

    static thread_local constinit inline FFreeBlock* FreeLists[NumClasses] = {};
};

// The standard allocator interface over FSmallBlockAllocator, for the engine's containers.
// Stateless: any two compare equal. Types aligned beyond its granularity go to operator new.
template <typename T> class TContainerAllocator
{
public:
    using value_type = T;

    TContainerAllocator() = default;
    template <typename U> TContainerAllocator(const TContainerAllocator<U>&) noexcept {}

    T* allocate(const size_t Num)
    {
        if constexpr (alignof(T) > FSmallBlockAllocator::Granularity)
        {
            return static_cast<T*>(::operator new(Num * sizeof(T), std::align_val_t(alignof(T))));
        }
        else
        {
            return static_cast<T*>(FSmallBlockAllocator::Allocate(Num * sizeof(T)));
        }
    }
    void deallocate(T* Memory, const size_t Num) noexcept
    {
        if constexpr (alignof(T) > FSmallBlockAllocator::Granularity)
        {
            ::operator delete(Memory, std::align_val_t(alignof(T)));
        }
        else
        {
            FSmallBlockAllocator::Free(Memory, Num * sizeof(T));
        }
    }

    template <typename U> bool operator==(const TContainerAllocator<U>&) const noexcept { return true; }
};
