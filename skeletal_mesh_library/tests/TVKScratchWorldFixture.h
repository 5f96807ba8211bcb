#pragma once

#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/GarbageCollection.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cmath>

// A world with one actor and a three-bone mesh: root -> spine -> hand. Everything is made inside
// the world, so destroying it frees all of it.
class FTVKScratchWorldFixture : public testing::Test
{
protected:
    static inline const double RootHalf = std::sqrt(0.5);

    void SetUp() override
    {
        World = UWorld::CreateWorld(FName("TVKScratchWorld"));
        ASSERT_NE(World, nullptr);
        Actor = World->SpawnActor<AActor>(AActor::StaticClass(), FName("Owner"));
        ASSERT_NE(Actor, nullptr);

        Mesh = NewObject<USkeletalMesh>(World, USkeletalMesh::StaticClass(), FName("Mesh"));
        ASSERT_NE(Mesh, nullptr);
        FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
        ASSERT_TRUE(Skeleton.AddBone(FName("root"), INDEX_NONE, RootPose));
        ASSERT_TRUE(Skeleton.AddBone(FName("spine"), 0, SpinePose));
        ASSERT_TRUE(Skeleton.AddBone(FName("hand"), 1, HandPose));
    }

    void TearDown() override
    {
        USkeletalMeshComponent::OperationObserver = nullptr;
        if (World)
        {
            World->DestroyWorld();
        }
        CollectGarbage();
    }

    // A mesh component of the actor, not made by the library.
    USkeletalMeshComponent* MakeMeshComponent(const char* Name, USkeletalMesh* WithMesh)
    {
        USkeletalMeshComponent* Component =
            NewObject<USkeletalMeshComponent>(Actor, USkeletalMeshComponent::StaticClass(), FName(Name));
        Component->SetSkeletalMesh(WithMesh, true);
        Component->RegisterComponent();
        return Component;
    }

    // A quarter turn about z, 10 along x.
    const FTransform RootPose{FQuat(0.0, 0.0, RootHalf, RootHalf), FVector(10.0, 0.0, 0.0),
                              FVector::OneVector};
    // 1 along x, uniform scale 2.
    const FTransform SpinePose{FQuat::Identity, FVector(1.0, 0.0, 0.0), FVector(2.0, 2.0, 2.0)};
    // A quarter turn about x, 1 along y.
    const FTransform HandPose{FQuat(RootHalf, 0.0, 0.0, RootHalf), FVector(0.0, 1.0, 0.0),
                              FVector::OneVector};

    UWorld* World = nullptr;
    AActor* Actor = nullptr;
    USkeletalMesh* Mesh = nullptr;
};
