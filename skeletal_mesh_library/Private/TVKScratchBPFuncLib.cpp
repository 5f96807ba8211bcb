#include "TVKScratchBPFuncLib.h"

#include "Components/SceneComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/ReferenceSkeleton.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/Actor.h"
#include "UObject/NameProperty.h"
#include "UObject/ObjectProperty.h"
#include "UObject/Stack.h"
#include "UObject/StructProperty.h"
#include "UObject/UObjectGlobals.h"

namespace
{
// An object argument, null unless it is of class T. A parameter block can hold any pointer; the
// function only ever sees an object of its parameter's class, or null.
template <typename T> T* ReadObjectArgument(FFrame& Stack)
{
    UObject* Object = nullptr;
    Stack.StepCompiledIn<FObjectProperty>(&Object);
    return Cast<T>(Object);
}

template <typename T> void StoreResult(void* Result, const T& Value)
{
    if (Result)
    {
        *static_cast<T*>(Result) = Value;
    }
}

// The four transform functions share one shape: (Transform, V or Q) -> a value of V's or Q's type.
template <typename TValue, TValue (*Function)(FTransform, TValue)>
void CallWithTransformAndValue(FFrame& Stack, void* Result)
{
    FTransform Transform = FTransform::Identity;
    Stack.StepCompiledIn<FStructProperty>(&Transform);
    TValue Value;
    Stack.StepCompiledIn<FStructProperty>(&Value);
    Stack.Finish();
    StoreResult(Result, Function(Transform, Value));
}
} // namespace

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
    const int32 NumBones = Skeleton.GetNum();
    const int32 NumPoses = Skeleton.GetRefBonePose().Num();
    const FTransform* const RefPose = Skeleton.GetRefBonePose().GetData();
    const FMeshBoneInfo* const Bones = Skeleton.GetRefBoneInfo().GetData();
    const int32 BoneIndex = MeshComponent->GetBoneIndex(BoneName);
    if (BoneIndex < 0 || BoneIndex >= NumBones || BoneIndex >= NumPoses)
    {
        return FTransform::Identity;
    }

    FTransform Result = RefPose[BoneIndex];
    // A well-formed chain has at most NumBones - 1 ancestors; the bound keeps a cyclic one from
    // looping forever.
    int32 Index = Bones[BoneIndex].ParentIndex;
    for (int32 Steps = 1; Steps < NumBones && Index >= 0 && Index < NumPoses; ++Steps)
    {
        Result = Result * RefPose[Index];
        Index = Index < NumBones ? Bones[Index].ParentIndex : INDEX_NONE;
    }
    return Result;
}

// Native entries. Each reads every argument before it calls: a read replaces its whole local, so
// the initial values only stand when the caller gave no argument of the right kind.

void UTVKScratchBPFuncLib::execAddSkeletalMeshComponent(UObject* Context, FFrame& Stack, void* Result)
{
    (void)Context;
    AActor* const Actor = ReadObjectArgument<AActor>(Stack);
    FName InBaseName = NAME_None;
    Stack.StepCompiledIn<FNameProperty>(&InBaseName);
    USkeletalMesh* const InSkelMesh = ReadObjectArgument<USkeletalMesh>(Stack);
    USceneComponent* const ParentComponentAttachTo = ReadObjectArgument<USceneComponent>(Stack);
    FName SocketNameAttachTo = NAME_None;
    Stack.StepCompiledIn<FNameProperty>(&SocketNameAttachTo);
    USkeletalMeshComponent* const MasterPoseComponent = ReadObjectArgument<USkeletalMeshComponent>(Stack);
    FName ComponentTagToAdd = NAME_None;
    Stack.StepCompiledIn<FNameProperty>(&ComponentTagToAdd);
    Stack.Finish();
    // The result slot holds an object pointer of the engine's base type.
    StoreResult<UObject*>(Result, AddSkeletalMeshComponent(Actor, InBaseName, InSkelMesh,
                                                           ParentComponentAttachTo, SocketNameAttachTo,
                                                           MasterPoseComponent, ComponentTagToAdd));
}

void UTVKScratchBPFuncLib::execGetComponentSpaceTransformRefPose(UObject* Context, FFrame& Stack,
                                                                 void* Result)
{
    (void)Context;
    USkeletalMeshComponent* const MeshComponent = ReadObjectArgument<USkeletalMeshComponent>(Stack);
    FName BoneName = NAME_None;
    Stack.StepCompiledIn<FNameProperty>(&BoneName);
    Stack.Finish();
    StoreResult(Result, GetComponentSpaceTransformRefPose(MeshComponent, BoneName));
}

void UTVKScratchBPFuncLib::execInverseTransformPosition(UObject* Context, FFrame& Stack, void* Result)
{
    (void)Context;
    CallWithTransformAndValue<FVector, &InverseTransformPosition>(Stack, Result);
}

void UTVKScratchBPFuncLib::execInverseTransformRotation(UObject* Context, FFrame& Stack, void* Result)
{
    (void)Context;
    CallWithTransformAndValue<FQuat, &InverseTransformRotation>(Stack, Result);
}

void UTVKScratchBPFuncLib::execTransformPosition(UObject* Context, FFrame& Stack, void* Result)
{
    (void)Context;
    CallWithTransformAndValue<FVector, &TransformPosition>(Stack, Result);
}

void UTVKScratchBPFuncLib::execTransformRotation(UObject* Context, FFrame& Stack, void* Result)
{
    (void)Context;
    CallWithTransformAndValue<FQuat, &TransformRotation>(Stack, Result);
}
