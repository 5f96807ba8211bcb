#pragma once

#include <cstdint>

// The benchmark binaries replace the global operator new and delete (every form) with ones that
// count the calls made on the calling thread, so that a benchmark can report the heap allocations
// of the code it measures. The counting costs one thread-local increment per call.
namespace AllocationCounter
{
// Allocations and deallocations made on this thread since it started.
uint64_t Allocations();
uint64_t Deallocations();
} // namespace AllocationCounter

// Counts the allocations made on this thread from its construction on.
class FAllocationScope
{
public:
    FAllocationScope() : Start(AllocationCounter::Allocations()) {}
    uint64_t Count() const { return AllocationCounter::Allocations() - Start; }

private:
    uint64_t Start;
};
