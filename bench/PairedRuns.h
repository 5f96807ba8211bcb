#pragma once

#include <array>
#include <cstddef>
#include <vector>

// Two benchmark entries that compare our code with a reference: the machine's speed changes in
// steps lasting a second or more (other work on the same physical core, outside this machine), so
// two entries timed one after the other can see two speeds. Instead, every call of either entry
// times both sides, taking turns, and an entry's n-th call reports its side of the pair's n-th such
// run, which the entry that came first made: the two figures of a ratio come from one stretch of
// time. The later entry still times both, so that its calls follow the same pattern (each call
// lasting longer than the benchmark library's minimum time, so that a repetition is one call).
enum ESide : size_t
{
    Ours = 0,
    Theirs = 1,
};

class FPairedRuns
{
public:
    // Both sides' figures of this entry's call; returns its side's figure of the pair's run with
    // this call's number.
    double Report(const ESide Side, const std::array<double, 2>& Measured)
    {
        const size_t Call = Calls[Side]++;
        if (Call == Figures.size())
        {
            Figures.push_back(Measured);
        }
        return Figures[Call][Side];
    }

private:
    std::vector<std::array<double, 2>> Figures;
    size_t Calls[2] = {};
};
