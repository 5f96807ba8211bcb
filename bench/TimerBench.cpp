// The world's timers at scale: looping timers of leaning components (their smoothings and
// ease-backs) and plain one-shot ones. Costs of a frame with nothing due, of a set and a clear,
// per due timer as the number of timers grows, and of a looping timer catching up many rates.

#include "AllocationCounter.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "LeaningComponentBase.h"
#include "TimerManager.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr float FrameDelta = 1.f / 60.f;
// Beyond any measured time: timers at this rate or delay never come due in a benchmark.
constexpr float Never = 1.e9f;

// A timer target that does nothing but count, so that its timers cost only the manager's work.
class UBenchTimerTarget : public UObject
{
    DECLARE_ENGINE_CLASS(UBenchTimerTarget, UObject)

public:
    UBenchTimerTarget() = default;

    void Fire() { ++Calls; }

    uint64 Calls = 0;
    FTimerHandle Handle;
};

IMPLEMENT_ENGINE_CLASS(UBenchTimerTarget, "/Script/TimerBench", "BenchTimerTarget", CLASS_None,
                       CASTCLASS_None, "Engine")

// Named, and spread over many outers as the game's components are.
class FTargetPool
{
public:
    UBenchTimerTarget* Make()
    {
        constexpr size_t PerOuter = 256;
        if (Made % PerOuter == 0)
        {
            Outers.push_back(
                NewObject<UBenchTimerTarget>(nullptr, UBenchTimerTarget::StaticClass(),
                                             FName("BenchTimerOuter_" + std::to_string(Serial++))));
        }
        ++Made;
        return NewObject<UBenchTimerTarget>(Outers.back(), UBenchTimerTarget::StaticClass(),
                                            FName("BenchTimerTarget_" + std::to_string(Made)));
    }

private:
    static inline int32 Serial = 0;
    std::vector<UBenchTimerTarget*> Outers;
    size_t Made = 0;
};

// A world whose timer manager runs NumLooping looping timers of leaning components, three a
// character (an intensity smoothing, a limit smoothing and an ease-back after a switch-off, each at
// the frame time of the frame it was set in, Rate), NumPlain looping timers of plain targets at
// Rate (all due together, or with bApart their first delays spread over one rate, so that no two
// share an expiry), and NumOneShots one-shot timers of plain targets that never come due. No smoothing and no
// ease-back ever ends here: the targets are far and the easing speed tiny, so that every step does its full
// work and the timer goes on.
class FTimerWorld
{
public:
    FTimerWorld(const int32 NumLooping, const int32 NumPlain, const float Rate, const int32 NumOneShots,
                const bool bApart)
    {
        World = UWorld::CreateWorld(FName("Timers"));
        const int32 NumCharacters = (NumLooping + 2) / 3;
        for (int32 I = 0; I < NumCharacters; ++I)
        {
            ACharacter* Character = World->SpawnActor<ACharacter>(ACharacter::StaticClass(),
                                                                  FName("Walker_" + std::to_string(I)));
            Character->GetMesh()->SetRelativeRotation_Direct(FRotator(10.0, -90.0, 0.0));
            ULeaningComponentBase* Leaning = NewObject<ULeaningComponentBase>(
                Character, ULeaningComponentBase::StaticClass(), FName("Leaning"));
            Leaning->RegisterComponent();
            Leaning->LeanInterpolationSpeed[0] = 1.e-6f;
            Components.push_back(Leaning);
        }
        World->BeginPlay();
        World->Tick(LEVELTICK_All, FrameDelta);

        // The rates of the timers set now.
        World->SetDeltaSeconds(Rate);
        const SmoothParams Slow{true, 1.e-9f};
        int32 Looping = 0;
        for (ULeaningComponentBase* Leaning : Components)
        {
            if (Looping++ < NumLooping)
            {
                Leaning->SetNewLeanIntensity(Slow, 1.e9f);
            }
            if (Looping++ < NumLooping)
            {
                Leaning->SetNewLeanLimit(Slow, 1.e9f);
            }
            if (Looping++ < NumLooping)
            {
                Leaning->ToggleActivation(Inactive);
            }
        }
        for (int32 I = 0; I < NumPlain; ++I)
        {
            UBenchTimerTarget* Target = Pool.Make();
            const float FirstDelay = bApart ? Rate * float(I + 1) / float(NumPlain + 1) : -1.f;
            Timers().SetTimer(Target->Handle, Target, &UBenchTimerTarget::Fire, Rate, true, FirstDelay);
        }
        for (int32 I = 0; I < NumOneShots; ++I)
        {
            UBenchTimerTarget* Target = Pool.Make();
            Timers().SetTimer(Target->Handle, Target, &UBenchTimerTarget::Fire, Never, false);
        }
        World->SetDeltaSeconds(FrameDelta);
    }

    FTimerWorld(const FTimerWorld&) = delete;
    FTimerWorld& operator=(const FTimerWorld&) = delete;

    FTimerManager& Timers() const { return World->GetTimerManager(); }

    // The timer part of a world frame: what UWorld::Tick runs after the component ticks.
    void Frame(const float DeltaSeconds)
    {
        World->SetDeltaSeconds(DeltaSeconds);
        Timers().Tick(DeltaSeconds);
    }

    UWorld* World = nullptr;
    std::vector<ULeaningComponentBase*> Components;
    FTargetPool Pool;
};

int32 OneShotsBeside(const int32 NumLooping)
{
    return NumLooping / 10;
}

// One timer world a configuration, made on first use and kept until the process ends (which does
// not collect it: BenchMain.cpp).
FTimerWorld& TimerWorldOf(const int32 NumLooping, const int32 NumPlain, const float Rate,
                          const int32 NumOneShots, const bool bApart = false)
{
    using FKey = std::tuple<int32, int32, float, int32, bool>;
    static auto* Worlds = new std::map<FKey, std::unique_ptr<FTimerWorld>>();
    std::unique_ptr<FTimerWorld>& Found = (*Worlds)[FKey(NumLooping, NumPlain, Rate, NumOneShots, bApart)];
    if (!Found)
    {
        Found = std::make_unique<FTimerWorld>(NumLooping, NumPlain, Rate, NumOneShots, bApart);
    }
    return *Found;
}

// The N waiting looping timers (and N / 10 one-shots) that the set, clear and catch-up
// benchmarks run among.
FTimerWorld& WaitingTimersOf(const int32 Num)
{
    return TimerWorldOf(Num, 0, Never, OneShotsBeside(Num));
}

void ReportPer(benchmark::State& State, const char* Name, const double PerIteration)
{
    // Seconds per thing (shown in ns).
    State.counters[Name] = benchmark::Counter(PerIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------------------------

// A frame in which no timer is due, with N looping timers and N / 10 one-shots waiting.
void BM_TimerFrameNothingDue(benchmark::State& State)
{
    const int32 Num = int32(State.range(0));
    FTimerWorld& Timers = WaitingTimersOf(Num);
    const FAllocationScope Allocations;
    for (auto _ : State)
    {
        Timers.Frame(FrameDelta);
    }
    State.counters["allocs_per_frame"] = double(Allocations.Count()) / double(State.iterations());
}

// SetTimer and then ClearTimer of a plain target's timer, among N waiting looping timers.
void BM_TimerSetThenClear(benchmark::State& State)
{
    const int32 Num = int32(State.range(0));
    const bool bLoop = State.range(1) != 0;
    FTimerWorld& Timers = WaitingTimersOf(Num);
    UBenchTimerTarget* Target = Timers.Pool.Make();
    FTimerManager& Manager = Timers.Timers();
    const FAllocationScope Allocations;
    for (auto _ : State)
    {
        Manager.SetTimer(Target->Handle, Target, &UBenchTimerTarget::Fire, FrameDelta, bLoop);
        Manager.ClearTimer(Target->Handle);
    }
    State.counters["allocs_per_set"] = double(Allocations.Count()) / double(State.iterations());
}

// A smoothed SetNewLeanIntensity on a component whose smoothing runs: its timer is cleared and
// set again. Through the components in turn, among N waiting looping timers.
void BM_LeaningSmoothedSetAgain(benchmark::State& State)
{
    const int32 Num = int32(State.range(0));
    FTimerWorld& Timers = WaitingTimersOf(Num);
    Timers.World->SetDeltaSeconds(Never);
    const SmoothParams Slow{true, 1.e-9f};
    size_t Next = 0;
    const FAllocationScope Allocations;
    for (auto _ : State)
    {
        Timers.Components[Next]->SetNewLeanIntensity(Slow, 1.e9f);
        Next = Next + 1 == Timers.Components.size() ? 0 : Next + 1;
    }
    State.counters["allocs_per_set"] = double(Allocations.Count()) / double(State.iterations());
    Timers.World->SetDeltaSeconds(FrameDelta);
}

// Frames in which every one of PerFrame timers is due once: the time and allocations per fire.
void RunDueFrames(benchmark::State& State, FTimerWorld& Timers, const double PerFrame)
{
    const FAllocationScope Allocations;
    for (auto _ : State)
    {
        Timers.Frame(FrameDelta);
    }
    ReportPer(State, "per_due_timer", PerFrame);
    State.counters["allocs_per_fire"] = double(Allocations.Count()) / (double(State.iterations()) * PerFrame);
}

// A frame in which all N looping timers of the leaning components are due once, with N / 10
// one-shots waiting: the manager's work and the components' steps.
void BM_TimerFrameAllDueLeaning(benchmark::State& State)
{
    const int32 Num = int32(State.range(0));
    RunDueFrames(State, TimerWorldOf(Num, 0, FrameDelta, OneShotsBeside(Num)), double(Num));
}

// The same with plain targets, whose callback only counts: the manager's own cost per due timer.
void BM_TimerFrameAllDuePlain(benchmark::State& State)
{
    const int32 Num = int32(State.range(0));
    RunDueFrames(State, TimerWorldOf(0, Num, FrameDelta, OneShotsBeside(Num)), double(Num));
}

// The same, but each timer at an expiry of its own: none shares a run, so each costs the heap's
// O(log n) instead of a run's O(1).
void BM_TimerFrameAllDueApart(benchmark::State& State)
{
    const int32 Num = int32(State.range(0));
    RunDueFrames(State, TimerWorldOf(0, Num, FrameDelta, OneShotsBeside(Num), true), double(Num));
}

// One-shot timers set in one frame and fired in the next, among 10,000 waiting looping timers:
// per one-shot, its set, its fire and its removal.
void BM_TimerOneShotSetAndFire(benchmark::State& State)
{
    const int32 PerFrame = int32(State.range(0));
    FTimerWorld& Timers = WaitingTimersOf(10000);
    static std::vector<UBenchTimerTarget*>* Targets = new std::vector<UBenchTimerTarget*>();
    while (Targets->size() < size_t(PerFrame))
    {
        Targets->push_back(Timers.Pool.Make());
    }
    FTimerManager& Manager = Timers.Timers();
    const FAllocationScope Allocations;
    for (auto _ : State)
    {
        for (int32 I = 0; I < PerFrame; ++I)
        {
            UBenchTimerTarget* Target = (*Targets)[size_t(I)];
            Manager.SetTimer(Target->Handle, Target, &UBenchTimerTarget::Fire, FrameDelta, false);
        }
        Timers.Frame(FrameDelta);
    }
    ReportPer(State, "per_one_shot", double(PerFrame));
    State.counters["allocs_per_one_shot"] =
        double(Allocations.Count()) / (double(State.iterations()) * double(PerFrame));
}

// One looping timer that has missed Missed rates: a frame Missed rates long runs its callback
// Missed times in one batch, then reschedules it once. Among 10,000 waiting looping timers.
void BM_TimerCatchUp(benchmark::State& State)
{
    const int32 Missed = int32(State.range(0));
    const bool bLeaning = State.range(1) != 0;
    constexpr float Rate = 1.f / 1024.f; // a power of two: Missed rates add up exactly
    FTimerWorld& Timers = WaitingTimersOf(10000);
    FTimerManager& Manager = Timers.Timers();
    static UBenchTimerTarget* Target = Timers.Pool.Make();
    const uint64 CallsBefore = Target->Calls;
    ULeaningComponentBase* Leaning = Timers.Components.front();
    const float Intensity = Leaning->LeanIntensity;
    if (bLeaning)
    {
        // Its intensity smoothing, at the new rate.
        Timers.World->SetDeltaSeconds(Rate);
        Leaning->SetNewLeanIntensity(SmoothParams{true, 1.e-9f}, 1.e9f);
    }
    else
    {
        Manager.SetTimer(Target->Handle, Target, &UBenchTimerTarget::Fire, Rate, true);
    }
    const float Frame = Rate * float(Missed);
    const FAllocationScope Allocations;
    for (auto _ : State)
    {
        Timers.Frame(Frame);
    }
    const double Iterations = double(State.iterations());
    if (!bLeaning)
    {
        State.counters["calls_per_frame"] = double(Target->Calls - CallsBefore) / Iterations;
        Manager.ClearTimer(Target->Handle);
    }
    else
    {
        // Back to where it waits: at the long rate again.
        Timers.World->SetDeltaSeconds(Never);
        Leaning->SetNewLeanIntensity(SmoothParams{true, 1.e-9f}, 1.e9f);
        Leaning->LeanIntensity = Intensity;
    }
    ReportPer(State, "per_call", double(Missed));
    State.counters["allocs_per_frame"] = double(Allocations.Count()) / Iterations;
}

void TimerCounts(benchmark::internal::Benchmark* Benchmark)
{
    for (const int64_t Num : {100, 1000, 10000, 100000})
    {
        Benchmark->Arg(Num);
    }
    Benchmark->ArgName("timers");
}
} // namespace

BENCHMARK(BM_TimerFrameNothingDue)->Apply(TimerCounts);
BENCHMARK(BM_TimerSetThenClear)
    ->ArgsProduct({{100, 1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"timers", "looping"});
BENCHMARK(BM_LeaningSmoothedSetAgain)->Apply(TimerCounts);
BENCHMARK(BM_TimerFrameAllDueLeaning)->Apply(TimerCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimerFrameAllDuePlain)->Apply(TimerCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimerFrameAllDueApart)->Apply(TimerCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimerOneShotSetAndFire)->Arg(1)->Arg(100)->Arg(1000)->ArgName("per_frame");
BENCHMARK(BM_TimerCatchUp)->ArgsProduct({{1, 10, 100, 1000}, {0, 1}})->ArgNames({"missed", "leaning"});
