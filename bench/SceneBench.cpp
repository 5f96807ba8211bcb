// Attachment chains of 1,000, 10,000 and 100,000 levels, each component attached to the one made
// before: built (through AddSkeletalMeshComponent, on a bone socket, or by plain attachment),
// destroyed and collected; and the bottom read after the top moved (the whole chain computed
// again) or with nothing changed (the kept transform). Each reports the time per level, which
// stays about the same as the chain grows when the work is linear in its depth.

#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "TVKScratchBPFuncLibTestAccess.h"
#include "UObject/GarbageCollection.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using Lib = FTVKScratchBPFuncLibTestAccess;

enum class EChainKind
{
    // AddSkeletalMeshComponent onto the hand bone of the mesh before.
    Library,
    // Plain scene components, AttachToComponent keeping the relative transform.
    Plain,
};

struct FChain
{
    UWorld* World = nullptr;
    AActor* Actor = nullptr;
    USkeletalMesh* Mesh = nullptr;
    std::vector<USceneComponent*> Levels;
};

USkeletalMesh* MakeLinkMesh(UWorld* World)
{
    USkeletalMesh* Mesh = NewObject<USkeletalMesh>(World, USkeletalMesh::StaticClass(), FName("Link"));
    Mesh->GetRefSkeleton().AddBone(FName("root"), INDEX_NONE,
                                   FTransform(FRotator(0.0, 0.7, 0.0).Quaternion(), FVector(0.5, 0.0, 0.0)));
    Mesh->GetRefSkeleton().AddBone(
        FName("hand"), 0, FTransform(FRotator(0.3, 0.0, -0.2).Quaternion(), FVector(0.0, 1.25, 0.1)));
    return Mesh;
}

void BuildLevels(FChain& Chain, EChainKind Kind, int32 Depth)
{
    Chain.Actor = Chain.World->SpawnActor<AActor>(AActor::StaticClass(), FName("Holder"));
    USceneComponent* Top =
        NewObject<USceneComponent>(Chain.Actor, USceneComponent::StaticClass(), FName("Top"));
    Chain.Actor->SetRootComponent(Top);
    Chain.Levels.assign(1, Top);
    Chain.Levels.reserve(size_t(Depth) + 1);
    for (int32 Index = 0; Index < Depth; ++Index)
    {
        USceneComponent* Parent = Chain.Levels.back();
        if (Kind == EChainKind::Library)
        {
            Chain.Levels.push_back(Lib::AddSkeletalMeshComponent(
                Chain.Actor, FName("Link"), Chain.Mesh, Parent, FName("hand"), nullptr, FName("Link")));
        }
        else
        {
            USceneComponent* Level = NewObject<USceneComponent>(Chain.Actor);
            Level->SetRelativeLocation(FVector(1.0, 0.25, 0.0));
            Level->SetRelativeRotation_Direct(FRotator(0.0, 0.7, 0.1));
            Level->AttachToComponent(Parent, FAttachmentTransformRules::KeepRelativeTransform);
            Chain.Levels.push_back(Level);
        }
    }
}

void ReportPerLevel(benchmark::State& State, int32 Depth)
{
    State.SetItemsProcessed(int64_t(State.iterations()) * Depth);
    State.counters["per_level"] = benchmark::Counter(
        double(State.iterations()) * Depth, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Build, destroy, collect: what a scenario of such a chain costs besides its frames.
void BM_SceneChainBuildAndCollect(benchmark::State& State, EChainKind Kind)
{
    const int32 Depth = int32(State.range(0));
    FChain Chain;
    Chain.World = UWorld::CreateWorld(FName("SceneBench"));
    Chain.Mesh = MakeLinkMesh(Chain.World);
    for (auto _ : State)
    {
        BuildLevels(Chain, Kind, Depth);
        benchmark::DoNotOptimize(Chain.Levels.back()->GetComponentTransform());
        Chain.Actor->Destroy();
        CollectGarbage();
    }
    ReportPerLevel(State, Depth);
    Chain.World->DestroyWorld();
    CollectGarbage();
}

// The top moves, then the bottom is read: every level is computed again.
void BM_SceneChainReadAfterTopMoves(benchmark::State& State, EChainKind Kind)
{
    const int32 Depth = int32(State.range(0));
    FChain Chain;
    Chain.World = UWorld::CreateWorld(FName("SceneBench"));
    Chain.Mesh = MakeLinkMesh(Chain.World);
    BuildLevels(Chain, Kind, Depth);
    USceneComponent* Top = Chain.Levels.front();
    USceneComponent* Bottom = Chain.Levels.back();
    double Yaw = 0.0;
    for (auto _ : State)
    {
        Yaw = Yaw < 90.0 ? Yaw + 1.0 : 0.0;
        Top->SetRelativeRotation_Direct(FRotator(0.0, Yaw, 0.0));
        benchmark::DoNotOptimize(Bottom->GetComponentTransform());
    }
    ReportPerLevel(State, Depth);
    Chain.World->DestroyWorld();
    CollectGarbage();
}

// Nothing changed: the bottom's kept transform, whatever the depth.
void BM_SceneChainReadKept(benchmark::State& State)
{
    const int32 Depth = int32(State.range(0));
    FChain Chain;
    Chain.World = UWorld::CreateWorld(FName("SceneBench"));
    Chain.Mesh = MakeLinkMesh(Chain.World);
    BuildLevels(Chain, EChainKind::Library, Depth);
    USceneComponent* Bottom = Chain.Levels.back();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Bottom->GetComponentTransform());
    }
    Chain.World->DestroyWorld();
    CollectGarbage();
}

void ChainDepths(benchmark::internal::Benchmark* Bench)
{
    Bench->Arg(1000)->Arg(10000)->Arg(100000)->ArgName("levels")->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK_CAPTURE(BM_SceneChainBuildAndCollect, Library, EChainKind::Library)->Apply(ChainDepths);
BENCHMARK_CAPTURE(BM_SceneChainBuildAndCollect, Plain, EChainKind::Plain)->Apply(ChainDepths);
BENCHMARK_CAPTURE(BM_SceneChainReadAfterTopMoves, Library, EChainKind::Library)->Apply(ChainDepths);
BENCHMARK_CAPTURE(BM_SceneChainReadAfterTopMoves, Plain, EChainKind::Plain)->Apply(ChainDepths);
BENCHMARK(BM_SceneChainReadKept)->Arg(1000)->Arg(10000)->Arg(100000)->ArgName("levels");
