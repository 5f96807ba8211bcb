// The function library's transform functions beside Eigen doing the same operation on the same
// values: over independent inputs (throughput) and as a dependent chain, each result the next
// input (latency). The reference pose of a 64-bone chain beside the same walk with
// Eigen::Isometry3d products. And a reference skeleton's bones added and found by name.
//
// Timing: the figures are single nanoseconds on a shared machine, so a benchmark iteration runs
// many short samples (a few microseconds, well inside a scheduler time slice), each timed on its own,
// and per_call comes from the 1st percentile of a side's samples, after an untimed warm-up (see
// TimeSamplesByTurns). A sample that another process or an interrupt cut into is slower and so
// never counts. Both sides run the same loop over inputs of the same size and layout, at the same
// addresses modulo 4 KiB, all in the first-level cache.
//
// The two entries of a comparison ("Ours" and "Eigen") report the two sides of one run in which
// their samples take turns (PairedRuns.h), so that their ratio is that of one stretch of time.

#include "AllocationCounter.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/ReferenceSkeleton.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "PairedRuns.h"
#include "TVKScratchBPFuncLib.h"
#include "TVKScratchBPFuncLibTestAccess.h"
#include "UObject/UObjectGlobals.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using Lib = FTVKScratchBPFuncLibTestAccess;

// Inputs a pass: few enough that inputs and results stay in the first-level cache (16 KiB), many
// enough to hide the loop; at least as many as the bones of the chain below.
constexpr size_t NumInputs = 128;
constexpr size_t InputMask = NumInputs - 1;
static_assert((NumInputs & InputMask) == 0);

// The same transform, twice: as the engine holds it and as Eigen does.
struct FEigenTransform
{
    Eigen::Quaterniond Rotation;
    Eigen::Vector3d Translation;
    Eigen::Vector3d Scale;
};

Eigen::Quaterniond ToEigen(const FQuat& Q)
{
    return Eigen::Quaterniond(Q.W, Q.X, Q.Y, Q.Z);
}
Eigen::Vector3d ToEigen(const FVector& V)
{
    return Eigen::Vector3d(V.X, V.Y, V.Z);
}

// The library's safe reciprocal, for Eigen's side.
inline double SafeReciprocal(const double S)
{
    return std::abs(S) <= double(1.e-8f) ? 0.0 : 1.0 / S;
}

struct FInputs
{
    std::vector<FTransform> Transforms;
    std::vector<FVector> Vectors;
    std::vector<FQuat> Quats;
    std::vector<FEigenTransform> EigenTransforms;
    std::vector<Eigen::Vector3d> EigenVectors;
    std::vector<Eigen::Quaterniond> EigenQuats;
};

// Unit rotations, translations up to 100 and scales in [0.5, 2]; for the chains, scales in
// reciprocal pairs close to 1, so that a chain neither grows nor shrinks without bound.
FInputs MakeInputs(const bool bForChain)
{
    std::mt19937_64 Random(bForChain ? 7 : 11);
    std::uniform_real_distribution<double> Unit(-1.0, 1.0);
    std::uniform_real_distribution<double> LogScale(std::log(0.5), std::log(2.0));
    std::uniform_real_distribution<double> LogNearOne(-1.e-3, 1.e-3);
    const auto RandomQuat = [&]()
    {
        const Eigen::Quaterniond Q =
            Eigen::Quaterniond(Unit(Random), Unit(Random), Unit(Random), Unit(Random)).normalized();
        return FQuat(Q.x(), Q.y(), Q.z(), Q.w());
    };
    FInputs Inputs;
    double PairedLogScale[3] = {};
    for (size_t I = 0; I < NumInputs; ++I)
    {
        FVector Scale;
        if (bForChain)
        {
            if (I % 2 == 0)
            {
                for (double& Log : PairedLogScale)
                {
                    Log = LogNearOne(Random);
                }
            }
            const double Sign = I % 2 == 0 ? 1.0 : -1.0;
            Scale = FVector(std::exp(Sign * PairedLogScale[0]), std::exp(Sign * PairedLogScale[1]),
                            std::exp(Sign * PairedLogScale[2]));
        }
        else
        {
            Scale =
                FVector(std::exp(LogScale(Random)), std::exp(LogScale(Random)), std::exp(LogScale(Random)));
        }
        const FTransform Transform(
            RandomQuat(), FVector(100.0 * Unit(Random), 100.0 * Unit(Random), 100.0 * Unit(Random)), Scale);
        const FVector V(100.0 * Unit(Random), 100.0 * Unit(Random), 100.0 * Unit(Random));
        const FQuat Q = RandomQuat();
        Inputs.Transforms.push_back(Transform);
        Inputs.Vectors.push_back(V);
        Inputs.Quats.push_back(Q);
        Inputs.EigenTransforms.push_back(FEigenTransform{
            ToEigen(Transform.Rotation), ToEigen(Transform.Translation), ToEigen(Transform.Scale3D)});
        Inputs.EigenVectors.push_back(ToEigen(V));
        Inputs.EigenQuats.push_back(ToEigen(Q));
    }
    return Inputs;
}

const FInputs& Independent()
{
    static const FInputs Inputs = MakeInputs(false);
    return Inputs;
}

const FInputs& Chain()
{
    static const FInputs Inputs = MakeInputs(true);
    return Inputs;
}

// The operations, side by side: the library's, and Eigen's for the same result.
struct FTransformPositionOps
{
    static FVector Ours(const FTransform& T, const FVector& V) { return Lib::TransformPosition(T, V); }
    static Eigen::Vector3d Eigen(const FEigenTransform& T, const Eigen::Vector3d& V)
    {
        return T.Rotation * T.Scale.cwiseProduct(V) + T.Translation;
    }
};

struct FInverseTransformPositionOps
{
    static FVector Ours(const FTransform& T, const FVector& V) { return Lib::InverseTransformPosition(T, V); }
    static Eigen::Vector3d Eigen(const FEigenTransform& T, const Eigen::Vector3d& V)
    {
        return (T.Rotation.conjugate() * (V - T.Translation))
            .cwiseProduct(T.Scale.unaryExpr(&SafeReciprocal));
    }
};

struct FTransformRotationOps
{
    static FQuat Ours(const FTransform& T, const FQuat& Q) { return Lib::TransformRotation(T, Q); }
    static Eigen::Quaterniond Eigen(const FEigenTransform& T, const Eigen::Quaterniond& Q)
    {
        return T.Rotation * Q;
    }
};

struct FInverseTransformRotationOps
{
    static FQuat Ours(const FTransform& T, const FQuat& Q) { return Lib::InverseTransformRotation(T, Q); }
    static Eigen::Quaterniond Eigen(const FEigenTransform& T, const Eigen::Quaterniond& Q)
    {
        return T.Rotation.conjugate() * Q;
    }
};

template <typename TOps>
constexpr bool IsPositionOp =
    std::is_same_v<TOps, FTransformPositionOps> || std::is_same_v<TOps, FInverseTransformPositionOps>;

template <typename TOps> const auto& OurOperands(const FInputs& Inputs)
{
    if constexpr (IsPositionOp<TOps>)
    {
        return Inputs.Vectors;
    }
    else
    {
        return Inputs.Quats;
    }
}

template <typename TOps> const auto& EigenOperands(const FInputs& Inputs)
{
    if constexpr (IsPositionOp<TOps>)
    {
        return Inputs.EigenVectors;
    }
    else
    {
        return Inputs.EigenQuats;
    }
}

// Passes over the inputs in one timed sample: a few microseconds.
constexpr int32 SamplePasses = 16;

using FClock = std::chrono::steady_clock;

// The fastest of many back-to-back clock reads: what reading the clock adds to a sample.
double ClockCost()
{
    static const double Cost = []()
    {
        double Fastest = std::numeric_limits<double>::infinity();
        for (int32 Read = 0; Read < 10000; ++Read)
        {
            const FClock::time_point Start = FClock::now();
            const FClock::time_point End = FClock::now();
            Fastest = std::min(Fastest, std::chrono::duration<double>(End - Start).count());
        }
        return Fastest;
    }();
    return Cost;
}

using FSample = std::function<void()>;

// How long one benchmark iteration of a comparison times its samples: longer than the benchmark
// library's minimum time for a repetition (half a second unless set), so that each repetition is
// one call of the benchmark, and both entries of a comparison make their calls alike.
constexpr double TurnsSeconds = 0.6;
// A bound on the turns in that time, reserved up front so that timing allocates nothing.
constexpr size_t MaxTurns = size_t(1) << 18;

struct FTimedSamples
{
    // Per sample, per call, in seconds.
    std::vector<double> PerCall;
    double AllocationsPerCall = 0.0;
};

// Runs every one of Samples once a turn, each run timed on its own, the order alternating from
// turn to turn, for TurnsSeconds; each sample's figure is a fast run per call: the 1st percentile
// of its runs, less the clock's cost. The very fastest runs are not used: on this shared machine
// a fraction of a percent of them come out up to a quarter faster than the rest, in bursts, so
// the minimum would depend on whether a burst fell in a benchmark.
FTimedSamples TimeSamplesByTurns(const double CallsPerSample, const std::vector<FSample>& Samples)
{
    const double Cost = ClockCost();
    const size_t Num = Samples.size();
    // Untimed runs first, so that no figure pays for a cold core, cache or predictor (the first
    // benchmark of the process came out up to 1.7 times slower without them).
    const FClock::time_point WarmUpEnd = FClock::now() + std::chrono::milliseconds(20);
    while (FClock::now() < WarmUpEnd)
    {
        for (const FSample& Sample : Samples)
        {
            Sample();
        }
    }
    std::vector<std::vector<double>> Seconds(Num);
    for (std::vector<double>& Runs : Seconds)
    {
        Runs.reserve(MaxTurns);
    }
    const FAllocationScope Allocations;
    const FClock::time_point Deadline = FClock::now() + std::chrono::duration_cast<FClock::duration>(
                                                            std::chrono::duration<double>(TurnsSeconds));
    FClock::time_point End;
    size_t Turn = 0;
    do
    {
        for (size_t Step = 0; Step < Num; ++Step)
        {
            const size_t Which = (Turn + Step) % Num;
            const FClock::time_point Start = FClock::now();
            Samples[Which]();
            End = FClock::now();
            Seconds[Which].push_back(std::chrono::duration<double>(End - Start).count());
        }
        ++Turn;
    } while (Turn < MaxTurns && End < Deadline);
    FTimedSamples Timed;
    Timed.AllocationsPerCall = double(Allocations.Count()) / (double(Turn * Num) * CallsPerSample);
    for (std::vector<double>& Runs : Seconds)
    {
        const auto Percentile = Runs.begin() + std::ptrdiff_t(Runs.size() / 100);
        std::nth_element(Runs.begin(), Percentile, Runs.end());
        Timed.PerCall.push_back(std::max(*Percentile - Cost, 0.0) / CallsPerSample);
    }
    return Timed;
}

// The entry for Side of a comparison: both sides timed by turns, reported as a pair.
void RunPaired(benchmark::State& State, FPairedRuns& Runs, const ESide Side, const double CallsPerSample,
               const FSample& OurSample, const FSample& TheirSample)
{
    FTimedSamples Timed;
    for (auto _ : State)
    {
        Timed = TimeSamplesByTurns(CallsPerSample, {OurSample, TheirSample});
    }
    if (Timed.PerCall.size() != 2)
    {
        return;
    }
    State.counters["per_call"] = Runs.Report(Side, {Timed.PerCall[Ours], Timed.PerCall[Theirs]});
    State.counters["allocs_per_call"] = Timed.AllocationsPerCall;
}

// One side's inputs and results, at the same offsets from a 4 KiB boundary on both sides and in
// every run: a load that follows a store to an address equal modulo 4 KiB waits for it, so where
// the results lie against the inputs changes the time, and a heap placement would differ between
// runs and sides.
template <typename TTransform, typename TVector, typename TQuat> struct alignas(4096) TSideArrays
{
    TTransform Transforms[NumInputs];
    TVector Vectors[NumInputs];
    TQuat Quats[NumInputs];
    TVector VectorResults[NumInputs];
    TQuat QuatResults[NumInputs];

    template <typename TOps> const auto& Operands() const
    {
        if constexpr (IsPositionOp<TOps>)
        {
            return Vectors;
        }
        else
        {
            return Quats;
        }
    }
    template <typename TOps> auto& Results()
    {
        if constexpr (IsPositionOp<TOps>)
        {
            return VectorResults;
        }
        else
        {
            return QuatResults;
        }
    }
};

static_assert(sizeof(FTransform) == sizeof(FEigenTransform) && sizeof(FVector) == sizeof(Eigen::Vector3d) &&
                  sizeof(FQuat) == sizeof(Eigen::Quaterniond),
              "both sides' arrays have the same layout");

// The two sides of a comparison: each with its own copy of the inputs and its own call.
struct FOurSide
{
    using FArrays = TSideArrays<FTransform, FVector, FQuat>;
    static void Fill(FArrays& Arrays, const FInputs& Inputs)
    {
        std::copy(Inputs.Transforms.begin(), Inputs.Transforms.end(), Arrays.Transforms);
        std::copy(Inputs.Vectors.begin(), Inputs.Vectors.end(), Arrays.Vectors);
        std::copy(Inputs.Quats.begin(), Inputs.Quats.end(), Arrays.Quats);
    }
    template <typename TOps, typename TOperand> static auto Call(const FTransform& T, const TOperand& Operand)
    {
        return TOps::Ours(T, Operand);
    }
};

struct FEigenSide
{
    using FArrays = TSideArrays<FEigenTransform, Eigen::Vector3d, Eigen::Quaterniond>;
    static void Fill(FArrays& Arrays, const FInputs& Inputs)
    {
        std::copy(Inputs.EigenTransforms.begin(), Inputs.EigenTransforms.end(), Arrays.Transforms);
        std::copy(Inputs.EigenVectors.begin(), Inputs.EigenVectors.end(), Arrays.Vectors);
        std::copy(Inputs.EigenQuats.begin(), Inputs.EigenQuats.end(), Arrays.Quats);
    }
    template <typename TOps, typename TOperand>
    static auto Call(const FEigenTransform& T, const TOperand& Operand)
    {
        return TOps::Eigen(T, Operand);
    }
};

// The side's arrays for independent inputs or for chains, filled once.
template <typename TSide> typename TSide::FArrays& SideArrays(const bool bForChain)
{
    static typename TSide::FArrays ForIndependent;
    static typename TSide::FArrays ForChain;
    static const bool bFilled = []()
    {
        TSide::Fill(ForIndependent, Independent());
        TSide::Fill(ForChain, Chain());
        return true;
    }();
    (void)bFilled;
    return bForChain ? ForChain : ForIndependent;
}

// Independent inputs: NumInputs calls a pass, none waiting for another.
template <typename TOps, typename TSide> FSample IndependentSample()
{
    auto& Arrays = SideArrays<TSide>(false);
    return [&Arrays]()
    {
        const auto& Transforms = Arrays.Transforms;
        const auto& Operands = Arrays.template Operands<TOps>();
        auto& Results = Arrays.template Results<TOps>();
        for (int32 Pass = 0; Pass < SamplePasses; ++Pass)
        {
            for (size_t I = 0; I < NumInputs; ++I)
            {
                Results[I] = TSide::template Call<TOps>(Transforms[I], Operands[I]);
            }
            benchmark::DoNotOptimize(&Results[0]);
            benchmark::ClobberMemory();
        }
    };
}

// A dependent chain: each result is the next call's operand.
template <typename TOps, typename TSide> FSample ChainSample()
{
    const auto& Arrays = SideArrays<TSide>(true);
    return [&Arrays, Carried = Arrays.template Operands<TOps>()[0]]() mutable
    {
        // A local for the chain's value: the closure lives on the heap, where the compiler would
        // have to store the value after every call, for all it knows of the inputs.
        auto Value = Carried;
        const auto& Transforms = Arrays.Transforms;
        for (int32 Pass = 0; Pass < SamplePasses; ++Pass)
        {
            for (size_t I = 0; I < NumInputs; ++I)
            {
                Value = TSide::template Call<TOps>(Transforms[I], Value);
            }
            benchmark::DoNotOptimize(Value);
        }
        Carried = Value;
    };
}

template <typename TOps> bool SidesAgree();

template <typename TOps, bool bChain> void BM_Transform(benchmark::State& State, const ESide Side)
{
    static const bool bAgree = SidesAgree<TOps>();
    if (!bAgree)
    {
        State.SkipWithError("the library and Eigen disagree");
        return;
    }
    static FPairedRuns Runs;
    const auto Sample = [](auto Side)
    {
        using TSide = decltype(Side);
        return bChain ? ChainSample<TOps, TSide>() : IndependentSample<TOps, TSide>();
    };
    RunPaired(State, Runs, Side, double(SamplePasses * NumInputs), Sample(FOurSide{}), Sample(FEigenSide{}));
}

// Both sides must compute the same thing for the comparison to mean anything.
template <typename TOps> bool SidesAgree()
{
    const FInputs& Inputs = Independent();
    for (size_t I = 0; I < NumInputs; ++I)
    {
        const auto Ours = TOps::Ours(Inputs.Transforms[I], OurOperands<TOps>(Inputs)[I]);
        const auto Theirs = TOps::Eigen(Inputs.EigenTransforms[I], EigenOperands<TOps>(Inputs)[I]);
        if constexpr (IsPositionOp<TOps>)
        {
            if ((ToEigen(Ours) - Theirs).norm() > 1.e-9 * (1.0 + Theirs.norm()))
            {
                return false;
            }
        }
        else if ((ToEigen(Ours).coeffs() - Theirs.coeffs()).norm() > 1.e-12)
        {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The reference pose of a 64-bone chain, each bone the child of the one before.

constexpr int32 NumBones = 64;
// Walks in one timed sample: a few microseconds.
constexpr int32 WalksPerSample = 8;

struct FBoneChain
{
    USkeletalMeshComponent* Component = nullptr;
    FName Leaf;
    std::vector<Eigen::Isometry3d> EigenPoses;
    std::vector<int32> Parents;
};

const FBoneChain& BoneChain()
{
    static const FBoneChain Chain = []()
    {
        FBoneChain Made;
        UWorld* World = UWorld::CreateWorld(FName("RefPose"));
        AActor* Actor = World->SpawnActor<AActor>(AActor::StaticClass(), FName("Holder"));
        USkeletalMesh* Mesh = NewObject<USkeletalMesh>(World, USkeletalMesh::StaticClass(), FName("Chain"));
        const FInputs& Inputs = Independent();
        for (int32 Bone = 0; Bone < NumBones; ++Bone)
        {
            // Unit scale: an isometry has none.
            const FTransform& Source = Inputs.Transforms[size_t(Bone)];
            const FTransform Local(Source.Rotation, Source.Translation, FVector::OneVector);
            const FName Name("bone_" + std::to_string(Bone));
            Mesh->GetRefSkeleton().AddBone(Name, Bone - 1, Local);
            Eigen::Isometry3d Pose = Eigen::Isometry3d::Identity();
            Pose.linear() = ToEigen(Local.Rotation).toRotationMatrix();
            Pose.translation() = ToEigen(Local.Translation);
            Made.EigenPoses.push_back(Pose);
            Made.Parents.push_back(Bone - 1);
            Made.Leaf = Name;
        }
        Made.Component = NewObject<USkeletalMeshComponent>(Actor, USkeletalMeshComponent::StaticClass(),
                                                           FName("ChainMesh"));
        Made.Component->SetSkeletalMesh(Mesh, true);
        return Made;
    }();
    return Chain;
}

Eigen::Isometry3d EigenRefPose(const FBoneChain& Chain, const int32 Bone)
{
    Eigen::Isometry3d Result = Chain.EigenPoses[size_t(Bone)];
    for (int32 Parent = Chain.Parents[size_t(Bone)]; Parent >= 0; Parent = Chain.Parents[size_t(Parent)])
    {
        Result = Chain.EigenPoses[size_t(Parent)] * Result;
    }
    return Result;
}

// The two sides of the reference-pose comparison; their entries share their paired runs.
void RefPose64(benchmark::State& State, const ESide Side)
{
    static FPairedRuns Runs;
    const FBoneChain& Chain = BoneChain();
    const FTransform Check = Lib::GetComponentSpaceTransformRefPose(Chain.Component, Chain.Leaf);
    const Eigen::Isometry3d Expected = EigenRefPose(Chain, NumBones - 1);
    if ((ToEigen(Check.Translation) - Expected.translation()).norm() >
        1.e-9 * (1.0 + Expected.translation().norm()))
    {
        State.SkipWithError("the library and Eigen disagree on the reference pose");
        return;
    }
    RunPaired(
        State, Runs, Side, double(WalksPerSample),
        [&Chain]()
        {
            for (int32 Walk = 0; Walk < WalksPerSample; ++Walk)
            {
                benchmark::DoNotOptimize(Lib::GetComponentSpaceTransformRefPose(Chain.Component, Chain.Leaf));
            }
        },
        [&Chain]()
        {
            for (int32 Walk = 0; Walk < WalksPerSample; ++Walk)
            {
                benchmark::DoNotOptimize(EigenRefPose(Chain, NumBones - 1));
            }
        });
}

void BM_RefPose64_Ours(benchmark::State& State)
{
    RefPose64(State, Ours);
}

void BM_RefPose64_EigenIsometry(benchmark::State& State)
{
    RefPose64(State, Theirs);
}

// The bone lookup by name alone, which the library's function does before its walk.
void BM_RefPose64_BoneLookup(benchmark::State& State)
{
    const FBoneChain& Chain = BoneChain();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Chain.Component->GetBoneIndex(Chain.Leaf));
    }
}

// ---------------------------------------------------------------------------------------------
// A reference skeleton built bone by bone, each the child of the one before, and its bones found
// by name: the cost per bone stays flat from a thousand bones to a hundred thousand.

const std::vector<FName>& BoneNames(const int32 Count)
{
    static std::vector<FName> Names;
    while (int32(Names.size()) < Count)
    {
        Names.emplace_back("bone_" + std::to_string(Names.size()));
    }
    return Names;
}

void ReportPerBone(benchmark::State& State, const double BonesPerIteration)
{
    State.counters["per_bone"] = benchmark::Counter(
        BonesPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReferenceSkeletonAddBones(benchmark::State& State)
{
    const int32 Count = int32(State.range(0));
    const std::vector<FName>& Names = BoneNames(Count);
    const FTransform Local(FQuat::Identity, FVector(1.0, 0.0, 0.0));
    for (auto _ : State)
    {
        FReferenceSkeleton Skeleton;
        for (int32 Bone = 0; Bone < Count; ++Bone)
        {
            benchmark::DoNotOptimize(Skeleton.AddBone(Names[size_t(Bone)], Bone - 1, Local));
        }
        benchmark::DoNotOptimize(Skeleton.GetNum());
    }
    ReportPerBone(State, double(Count));
}

void BM_ReferenceSkeletonFindBone(benchmark::State& State)
{
    const int32 Count = int32(State.range(0));
    const std::vector<FName>& Names = BoneNames(Count);
    FReferenceSkeleton Skeleton;
    for (int32 Bone = 0; Bone < Count; ++Bone)
    {
        Skeleton.AddBone(Names[size_t(Bone)], Bone - 1, FTransform::Identity);
    }
    for (auto _ : State)
    {
        // Every bone once, in order, so that a search from the start pays for the later ones.
        for (int32 Bone = 0; Bone < Count; ++Bone)
        {
            benchmark::DoNotOptimize(Skeleton.FindBoneIndex(Names[size_t(Bone)]));
        }
    }
    ReportPerBone(State, double(Count));
}
} // namespace

namespace
{
template <typename TOps> void RegisterTransformBenchmarks(const std::string& Name)
{
    const auto Register = [&Name](const char* Entry, const bool bChain, const ESide Side)
    {
        benchmark::RegisterBenchmark(
            (Name + "/" + Entry).c_str(), [bChain, Side](benchmark::State& State)
            { bChain ? BM_Transform<TOps, true>(State, Side) : BM_Transform<TOps, false>(State, Side); });
    };
    Register("Ours", false, Ours);
    Register("Eigen", false, Theirs);
    Register("OursChain", true, Ours);
    Register("EigenChain", true, Theirs);
}

const bool GTransformBenchmarksRegistered = []()
{
    RegisterTransformBenchmarks<FTransformPositionOps>("TransformPosition");
    RegisterTransformBenchmarks<FInverseTransformPositionOps>("InverseTransformPosition");
    RegisterTransformBenchmarks<FTransformRotationOps>("TransformRotation");
    RegisterTransformBenchmarks<FInverseTransformRotationOps>("InverseTransformRotation");
    return true;
}();
} // namespace

BENCHMARK(BM_RefPose64_Ours);
BENCHMARK(BM_RefPose64_EigenIsometry);
BENCHMARK(BM_RefPose64_BoneLookup);
BENCHMARK(BM_ReferenceSkeletonAddBones)
    ->ArgName("bones")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceSkeletonFindBone)
    ->ArgName("bones")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
