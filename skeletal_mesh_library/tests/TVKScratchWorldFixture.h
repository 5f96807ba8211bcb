#pragma once

#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/GarbageCollection.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cmath>

inline bool IsInstanceComponentOf(const UActorComponent* Component, const AActor* Owner)
{
    for (const TObjectPtr<UActorComponent>& Listed : Owner->GetInstanceComponents())
    {
        if (Listed.Get() == Component)
        {
            return true;
        }
    }
    return false;
}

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

    struct FExpectedComponent
    {
        USkeletalMesh* Mesh;
        USceneComponent* Parent;
        FName Socket;
        USkeletalMeshComponent* Master;
        FName Tag;
    };

    // The state AddSkeletalMeshComponent leaves: inside Owner and listed as its instance component,
    // registered when Owner is in a world, with the mesh, attachment, master pose and one tag asked for.
    static void ExpectAddedComponent(const USkeletalMeshComponent* Added, const AActor* Owner,
                                     const FExpectedComponent& Want)
    {
        ASSERT_NE(Added, nullptr);
        EXPECT_EQ(Added->GetOuter(), Owner);
        EXPECT_EQ(Added->GetOwner(), Owner);
        EXPECT_EQ(Added->CreationMethod, EComponentCreationMethod::Instance);
        EXPECT_TRUE(IsInstanceComponentOf(Added, Owner));
        EXPECT_EQ(Added->IsRegistered(), Owner->GetWorld() != nullptr);
        EXPECT_EQ(Added->SkeletalMesh.Get(), Want.Mesh);
        EXPECT_EQ(Added->GetAttachParent(), Want.Parent);
        EXPECT_EQ(Added->GetAttachSocketName(), Want.Parent ? Want.Socket : NAME_None);
        EXPECT_EQ(Added->MasterPoseComponent.Get(), Want.Master);
        ASSERT_EQ(Added->ComponentTags.Num(), 1);
        EXPECT_EQ(Added->ComponentTags[0], Want.Tag);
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
