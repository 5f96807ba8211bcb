#pragma once

#include "Components/SceneComponent.h"
#include "Engine/SkeletalMesh.h"
#include "UObject/WeakObjectPtr.h"

// A scene component that shows a skeletal mesh. Its sockets are named by the mesh's bones.
class USkeletalMeshComponent : public USceneComponent
{
    DECLARE_ENGINE_CLASS(USkeletalMeshComponent, USceneComponent)

public:
    USkeletalMeshComponent(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

    // Set it with SetSkeletalMesh, which moves what is attached to the sockets along.
    TObjectPtr<USkeletalMesh> SkeletalMesh;
    // The component whose pose this one follows; none when unset or gone.
    TWeakObjectPtr<USkeletalMeshComponent> MasterPoseComponent;

    // The current animated pose, one local transform per bone. Set to the reference pose when a
    // mesh is set with bReinitPose; the reference pose itself never reads it.
    const TArray<FTransform>& GetBoneSpaceTransforms() const { return BoneSpaceTransforms; }
    void SetBoneSpaceTransforms(TArray<FTransform> NewPose);

    // Null leaves the component without a mesh (and, with bReinitPose, without a pose).
    virtual void SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose = true);
    // Null, or this component itself, clears the master pose.
    void SetMasterPoseComponent(USkeletalMeshComponent* NewMasterBoneComponent, bool bForceUpdate = false);
    // There is no cloth here: nothing to bind.
    void BindClothToMasterPoseComponent();

    // INDEX_NONE for None, for no mesh and for no such bone.
    int32 GetBoneIndex(FName BoneName) const;

    bool DoesSocketExist(FName SocketName) const override;

    // Engine hook that lets a test see the order of the operations applied to a skeletal mesh
    // component. When set, it is called at the end of each of these calls on any such component,
    // with the call's name: "RegisterComponent", "SetSkeletalMesh", "AddInstanceComponent" (on the
    // owner), "AttachToComponent" (whether or not it attached), "SetMasterPoseComponent",
    // "BindClothToMasterPoseComponent". The component's state (ComponentTags included) is what the
    // call left. Null by default; a test that sets it resets it.
    using FOperationObserver = void (*)(const USkeletalMeshComponent* Component, const char* Operation);
    static inline FOperationObserver OperationObserver = nullptr;

protected:
    void NotifyOperation(const char* Operation) const override;
    // A bone's socket: the bone's component-space transform in the current pose (the reference
    // pose when the pose does not match the skeleton).
    bool GetSocketComponentSpaceTransform(FName SocketName, FTransform& OutTransform) const override;

private:
    TArray<FTransform> BoneSpaceTransforms;
};
