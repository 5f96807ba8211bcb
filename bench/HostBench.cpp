// The game host over scenarios with long lists: reading (parsing the text and checking the
// scenario) and running (reading, then setting up, the frames and tearing down). Each list's cost
// per entry should stay flat as it grows from 1,000 to 100,000 entries; "per_entry" is the time of
// one iteration divided by the entries.

#include "EngineStartup.h"
#include "ScenarioDocument.h"
#include "ScenarioReader.h"
#include "ScenarioRunner.h"
#include "TraceWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace
{
using namespace GameHost;

enum class EList
{
    // Actors: the duplicate-name check.
    Actors,
    // Bones of one mesh: the duplicate-name check (running adds the reference skeleton's).
    Bones,
    // Keys that name the last of as many actors.
    Keys,
    // Calls on the first actor's leaning component.
    Calls,
    // Skeletal meshes: the members of one object.
    Meshes,
    // Skeletal mesh components added to one actor and attached to its mesh.
    Attachments,
};

std::string Entries(int64_t Count, const std::string& Before, const std::string& After)
{
    std::string Text;
    for (int64_t Index = 0; Index < Count; ++Index)
    {
        Text += (Index ? ", " : "") + Before + std::to_string(Index) + After;
    }
    return Text;
}

std::string ScenarioText(EList List, int64_t Count)
{
    const std::string Last = std::to_string(Count - 1);
    switch (List)
    {
    case EList::Actors:
        return R"({"frames": 1, "actors": [)" + Entries(Count, R"({"name": "a)", R"(", "class": "Actor"})") +
               "]}";
    case EList::Bones:
        return R"({"frames": 1, "skeletal_meshes": {"Body": {"bones": [{"name": "root"}, )" +
               Entries(Count - 1, R"({"parent": 0, "name": "b)", R"("})") +
               R"(]}}, "actors": [{"name": "hero", "mesh": {"skeletal_mesh": "Body"}}]})";
    case EList::Keys:
        return R"({"frames": 2, "actors": [)" + Entries(Count, R"({"name": "a)", R"(", "class": "Actor"})") +
               R"(], "keys": [)" +
               Entries(Count, R"({"actor": "a)" + Last + R"(", "frame": 0, "yaw_rate": )", "}") + "]}";
    case EList::Calls:
        return R"({"frames": 1, "actors": [{"name": "hero", "leaning": {}}], "calls": [)" +
               Entries(Count,
                       R"({"target": "hero", "function": "SetNewLeanIntensity", "frame": 0, )"
                       R"("args": {"NewLeanIntensity": )",
                       "}}") +
               "]}";
    case EList::Meshes:
        return R"({"frames": 1, "skeletal_meshes": {)" +
               Entries(Count, R"("M)", R"(": {"bones": [{"name": "root"}]})") + "}}";
    case EList::Attachments:
        return R"({"frames": 1, "skeletal_meshes": {"Hat": {"bones": [{"name": "root"}]}},)"
               R"( "actors": [{"name": "hero"}], "calls": [)" +
               Entries(
                   Count,
                   R"({"frame": 0, "function": "AddSkeletalMeshComponent", "args": {"Actor": "hero", )"
                   R"("InSkelMesh": "Hat", "ParentComponentAttachTo": "hero.Mesh", "ComponentTagToAdd": "t)",
                   R"("}})") +
               "]}";
    }
    return {};
}

// Takes the trace and keeps nothing.
class FDiscardBuffer final : public std::streambuf
{
protected:
    int overflow(int Character) override { return traits_type::not_eof(Character); }
    std::streamsize xsputn(const char*, std::streamsize Count) override { return Count; }
};

void SetCounters(benchmark::State& State, int64_t Count)
{
    State.counters["per_entry"] = benchmark::Counter(
        double(Count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HostRead(benchmark::State& State, EList List)
{
    const int64_t Count = State.range(0);
    const std::string Text = ScenarioText(List, Count);
    FEngineSession Engine;
    for (auto _ : State)
    {
        const FScenario Scenario = ReadScenario(ParseScenarioDocument(Text));
        benchmark::DoNotOptimize(Scenario.Actors.data());
    }
    SetCounters(State, Count);
}

void BM_HostRun(benchmark::State& State, EList List)
{
    const int64_t Count = State.range(0);
    const std::string Text = ScenarioText(List, Count);
    FDiscardBuffer Discard;
    std::ostream Out(&Discard);
    FEngineSession Engine;
    for (auto _ : State)
    {
        FTraceWriter Writer(Out);
        RunScenario(ReadScenario(ParseScenarioDocument(Text)), Writer);
    }
    SetCounters(State, Count);
}

void Lengths(benchmark::internal::Benchmark* Benchmark)
{
    Benchmark->ArgName("entries")->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_HostRead, Actors, EList::Actors)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRead, Bones, EList::Bones)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRead, Keys, EList::Keys)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRead, Calls, EList::Calls)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRead, Meshes, EList::Meshes)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRead, Attachments, EList::Attachments)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRun, Actors, EList::Actors)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRun, Bones, EList::Bones)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRun, Keys, EList::Keys)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRun, Calls, EList::Calls)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRun, Meshes, EList::Meshes)->Apply(Lengths);
BENCHMARK_CAPTURE(BM_HostRun, Attachments, EList::Attachments)->Apply(Lengths);
} // namespace
