/*
 * Keeps a component's local bone pose and works out bone lookups and component-space transforms
 * from it. Names resolve through the mesh's reference skeleton, so a socket exists here only when
 * a bone has its name. Pose and mesh can be set separately, so the reader falls back to the mesh's
 * reference pose when their bone counts differ. Changing either one marks the children's world
 * transforms stale, and some operations are also reported to an optional observer.
 */
#include "Components/SkeletalMeshComponent.h"

IMPLEMENT_ENGINE_CLASS(USkeletalMeshComponent, "/Script/Engine", "SkeletalMeshComponent",
                       CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI |
                           CLASS_DefaultToInstanced | CLASS_HasInstancedReference,
                       EClassCastFlags::USkeletalMeshComponent, "Engine")

USkeletalMeshComponent::USkeletalMeshComponent(const FObjectInitializer& ObjectInitializer)
    : Super(ObjectInitializer)
{
}

void USkeletalMeshComponent::SetBoneSpaceTransforms(TArray<FTransform> NewPose)
{
    // Any length is accepted here; GetSocketComponentSpaceTransform compares it with the skeleton
    // when it reads the pose.
    BoneSpaceTransforms = std::move(NewPose);
    MarkChildrenComponentToWorldStale();
}

void USkeletalMeshComponent::SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose)
{
    SkeletalMesh = NewMesh;
    if (bReinitPose)
    {
        // A null mesh leaves an empty pose. Without bReinitPose the old pose stays, and is still
        // used if its length equals the new mesh's bone count.
        BoneSpaceTransforms = NewMesh ? NewMesh->GetRefSkeleton().GetRefBonePose() : TArray<FTransform>();
    }
    MarkChildrenComponentToWorldStale();
    NotifyOperation("SetSkeletalMesh");
}

void USkeletalMeshComponent::SetMasterPoseComponent(USkeletalMeshComponent* NewMasterBoneComponent,
                                                    bool bForceUpdate)
{
    (void)bForceUpdate;
    // Passing the component itself clears the master, so it never points at itself.
    MasterPoseComponent = NewMasterBoneComponent != this ? NewMasterBoneComponent : nullptr;
    NotifyOperation("SetMasterPoseComponent");
}

void USkeletalMeshComponent::BindClothToMasterPoseComponent()
{
    NotifyOperation("BindClothToMasterPoseComponent");
}

int32 USkeletalMeshComponent::GetBoneIndex(FName BoneName) const
{
    const USkeletalMesh* Mesh = SkeletalMesh.Get();
    return Mesh && !BoneName.IsNone() ? Mesh->GetRefSkeleton().FindBoneIndex(BoneName) : INDEX_NONE;
}

bool USkeletalMeshComponent::DoesSocketExist(FName SocketName) const
{
    return GetBoneIndex(SocketName) != INDEX_NONE;
}

bool USkeletalMeshComponent::GetSocketComponentSpaceTransform(FName SocketName,
                                                              FTransform& OutTransform) const
{
    // On failure OutTransform is left untouched. A found index also proves that the mesh is not
    // null, which the next lookup relies on.
    const int32 BoneIndex = GetBoneIndex(SocketName);
    if (BoneIndex == INDEX_NONE)
    {
        return false;
    }
    const FReferenceSkeleton& Skeleton = SkeletalMesh.Get()->GetRefSkeleton();
    // The two poses are never mixed: with 3 bones in the skeleton and 2 stored transforms, the
    // whole reference pose is used, so each parent index stays in range.
    const TArray<FTransform>& Pose =
        BoneSpaceTransforms.Num() == Skeleton.GetNum() ? BoneSpaceTransforms : Skeleton.GetRefBonePose();
    // Parents always precede their bones, so the walk ends.
    FTransform ComponentSpace = Pose[BoneIndex];
    for (int32 Parent = Skeleton.GetParentIndex(BoneIndex); Parent != INDEX_NONE;
         Parent = Skeleton.GetParentIndex(Parent))
    {
        // The child stands on the left because its transform applies first. For a hand under an
        // arm under a root, the result is hand * arm * root.
        ComponentSpace = ComponentSpace * Pose[Parent];
    }
    OutTransform = ComponentSpace;
    return true;
}

void USkeletalMeshComponent::NotifyOperation(const char* Operation) const
{
    if (OperationObserver)
    {
        OperationObserver(this, Operation);
    }
}
