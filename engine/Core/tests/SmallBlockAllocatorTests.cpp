/*
 * Exercises FSmallBlockAllocator directly and through TArray, checking alignment, separation of
 * live blocks and reuse within a size class. Free takes the size as well as the address, so the
 * direct tests keep each block's size until they give it back.
 */
#include "Containers/Array.h"
#include "Containers/SmallBlockAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
TEST(SmallBlockAllocator, BlocksNeverOverlapAndKeepWhatIsWritten)
{
    // Sizes across every class, its edges, and past the largest; more than a page of each.
    std::vector<std::pair<uint8*, size_t>> Blocks;
    for (int32 Round = 0; Round < 300; ++Round)
    {
        for (const size_t Size : {size_t(1), size_t(8), size_t(16), size_t(17), size_t(100), size_t(255),
                                  FSmallBlockAllocator::MaxBlockSize, FSmallBlockAllocator::MaxBlockSize + 1})
        {
            auto* Block = static_cast<uint8*>(FSmallBlockAllocator::Allocate(Size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(Block) % FSmallBlockAllocator::Granularity, 0u);
            // The block is filled with its own index, modulo 256, to its full requested size; a
            // write from a later block into it would change a byte that the check below reads.
            std::memset(Block, uint8(Blocks.size()), Size);
            Blocks.emplace_back(Block, Size);
        }
    }
    for (size_t Index = 0; Index < Blocks.size(); ++Index)
    {
        const auto [Block, Size] = Blocks[Index];
        EXPECT_TRUE(std::all_of(Block, Block + Size, [&](const uint8 Byte) { return Byte == uint8(Index); }))
            << "block " << Index;
    }
    // 300 rounds of 8 sizes make 2400 blocks, so fill bytes repeat and an overlap of two blocks
    // with equal bytes would go unseen. Sorted by address, each block must end at or before the
    // start of the next.
    std::vector<std::pair<uint8*, size_t>> ByAddress = Blocks;
    std::sort(ByAddress.begin(), ByAddress.end());
    for (size_t Index = 1; Index < ByAddress.size(); ++Index)
    {
        EXPECT_LE(ByAddress[Index - 1].first + ByAddress[Index - 1].second, ByAddress[Index].first);
    }
    for (const auto& [Block, Size] : Blocks)
    {
        FSmallBlockAllocator::Free(Block, Size);
    }
}

TEST(SmallBlockAllocator, ABlockGivenBackServesTheNextRequestOfItsClass)
{
    if (ENGINE_ADDRESS_SANITIZER)
    {
        GTEST_SKIP() << "under AddressSanitizer every block comes from operator new";
    }
    // Nothing may be allocated between the Free and the second Allocate, or that request could
    // take the block instead.
    void* First = FSmallBlockAllocator::Allocate(24);
    FSmallBlockAllocator::Free(First, 24);
    void* Second = FSmallBlockAllocator::Allocate(32);
    EXPECT_EQ(Second, First) << "17 to 32 bytes share a class";
    FSmallBlockAllocator::Free(Second, 32);
}

struct alignas(64) FWideElement
{
    int32 Value;
};

TEST(SmallBlockAllocator, ArraysKeepTheirElementsAlignment)
{
    TArray<FWideElement> Array;
    for (int32 Index = 0; Index < 5; ++Index)
    {
        Array.Add(FWideElement{Index});
        // Checked after each Add, because growing the array can move the elements to a new block.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(Array.GetData()) % 64, 0u);
    }
    EXPECT_EQ(Array[4].Value, 4);
}
} // namespace
