// The benchmark binaries' main: runs the benchmarks, then ends the process at once. The worlds
// the benchmarks keep between runs are not collected at exit: collecting the largest ones takes
// about a second, and it belongs to no figure.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
