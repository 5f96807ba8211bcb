#include "TVKScratchBPFuncLib.h"

#include "Components/SceneComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/ReferenceSkeleton.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/Actor.h"
#include "UObject/UObjectGlobals.h"

USkeletalMeshComponent* UTVKScratchBPFuncLib::AddSkeletalMeshComponent(
    AActor* Actor, FName InBaseName, USkeletalMesh* InSkelMesh, USceneComponent* ParentComponentAttachTo,
    FName SocketNameAttachTo, USkeletalMeshComponent* MasterPoseComponent, FName ComponentTagToAdd)
{
    if (!Actor)
    {
        return nullptr;
    }

    UClass* const ComponentClass = USkeletalMeshComponent::StaticClass();
    const FName Name = MakeUniqueObjectName(Actor, ComponentClass, InBaseName);
    USkeletalMeshComponent* const Component =
        NewObject<USkeletalMeshComponent>(Actor, ComponentClass, Name, RF_NoFlags);
    if (!Component)
    {
        return nullptr;
    }

    // The order is observable: registered before it has a mesh, the mesh set before it is listed
    // and attached, the master pose only once it is attached, the tag last.
    Component->RegisterComponent();
    Component->SetSkeletalMesh(InSkelMesh, true);
    Actor->AddInstanceComponent(Component);
    // The answer is false for a null parent; the component is still wanted, unattached.
    Component->AttachToComponent(ParentComponentAttachTo,
                                 FAttachmentTransformRules(EAttachmentRule::SnapToTarget,
                                                           EAttachmentRule::SnapToTarget,
                                                           EAttachmentRule::SnapToTarget, false),
                                 SocketNameAttachTo);
    Component->SetMasterPoseComponent(MasterPoseComponent, false);
    Component->BindClothToMasterPoseComponent();
    Component->ComponentTags.Add(ComponentTagToAdd);
    return Component;
}

FTransform UTVKScratchBPFuncLib::GetComponentSpaceTransformRefPose(USkeletalMeshComponent* MeshComponent,
                                                                   FName BoneName)
{
    if (!MeshComponent)
    {
        return FTransform::Identity;
    }
    const USkeletalMesh* const Mesh = MeshComponent->SkeletalMesh;
    if (!Mesh)
    {
        return FTransform::Identity;
    }

    const FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
    const TArray<FTransform>& RefPose = Skeleton.GetRefBonePose();
    const int32 BoneIndex = MeshComponent->GetBoneIndex(BoneName);
    if (BoneIndex < 0 || BoneIndex >= Skeleton.GetNum() || !RefPose.IsValidIndex(BoneIndex))
    {
        return FTransform::Identity;
    }

    FTransform Result = RefPose[BoneIndex];
    // A well-formed chain has at most GetNum() - 1 ancestors; the bound keeps a cyclic one from
    // looping forever.
    int32 Index = Skeleton.GetParentIndex(BoneIndex);
    for (int32 Steps = 1; Steps < Skeleton.GetNum() && RefPose.IsValidIndex(Index); ++Steps)
    {
        Result = Result * RefPose[Index];
        Index = Skeleton.GetParentIndex(Index);
    }
    return Result;
}
