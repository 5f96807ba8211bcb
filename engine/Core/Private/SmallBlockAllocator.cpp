#include "Containers/SmallBlockAllocator.h"

namespace
{
constexpr size_t PageBytes = 32 * 1024;

// Where the calling thread carves the next block of each class. Each page begins with a link to
// the one before it, so that every page stays reachable.
struct FPageCursor
{
    std::byte* Next = nullptr;
    std::byte* End = nullptr;
    void* LastPage = nullptr;
};
thread_local constinit FPageCursor
    Cursors[FSmallBlockAllocator::MaxBlockSize / FSmallBlockAllocator::Granularity];
} // namespace

void* FSmallBlockAllocator::AllocateFromPage(const size_t SizeClass)
{
    const size_t BlockSize = (SizeClass + 1) * Granularity;
    FPageCursor& Cursor = Cursors[SizeClass];
    if (size_t(Cursor.End - Cursor.Next) < BlockSize)
    {
        auto* Page = static_cast<std::byte*>(::operator new(PageBytes));
        *reinterpret_cast<void**>(Page) = Cursor.LastPage;
        Cursor.LastPage = Page;
        Cursor.Next = Page + Granularity;
        Cursor.End = Page + PageBytes;
    }
    void* Block = Cursor.Next;
    Cursor.Next += BlockSize;
    return Block;
}
