/*
 * Stores a bone hierarchy as two arrays, bone info and local pose, which share an index, plus a
 * map from name to that index. AddBone keeps the three in step and accepts a bone only after its
 * parent, so a parent's index is below its child's. Copy assignment, moves, additions and
 * destruction also raise ChangeSerial.
 */
#include "Engine/ReferenceSkeleton.h"

FReferenceSkeleton::FReferenceSkeleton(FReferenceSkeleton&& Other)
    : RefBoneInfo(std::move(Other.RefBoneInfo)), RefBonePose(std::move(Other.RefBonePose)),
      BoneIndexByName(std::move(Other.BoneIndexByName))
{
    // Moved-from containers have no guaranteed content, so Other is emptied to keep its three
    // containers in agreement.
    Other.Empty();
    ++ChangeSerial;
}

FReferenceSkeleton& FReferenceSkeleton::operator=(const FReferenceSkeleton& Other)
{
    RefBoneInfo = Other.RefBoneInfo;
    RefBonePose = Other.RefBonePose;
    BoneIndexByName = Other.BoneIndexByName;
    ++ChangeSerial;
    return *this;
}

FReferenceSkeleton& FReferenceSkeleton::operator=(FReferenceSkeleton&& Other)
{
    // Without this check, a move onto itself would end by emptying the skeleton.
    if (this != &Other)
    {
        RefBoneInfo = std::move(Other.RefBoneInfo);
        RefBonePose = std::move(Other.RefBonePose);
        BoneIndexByName = std::move(Other.BoneIndexByName);
        Other.Empty();
    }
    ++ChangeSerial;
    return *this;
}

void FReferenceSkeleton::Empty()
{
    RefBoneInfo.Empty();
    RefBonePose.Empty();
    BoneIndexByName.clear();
}

FReferenceSkeleton::~FReferenceSkeleton()
{
    ++ChangeSerial;
}

int32 FReferenceSkeleton::FindBoneIndex(FName BoneName) const
{
    if (BoneName.IsNone())
    {
        return INDEX_NONE;
    }
    const auto Found = BoneIndexByName.find(BoneName);
    return Found != BoneIndexByName.end() ? Found->second : INDEX_NONE;
}

bool FReferenceSkeleton::AddBone(FName Name, int32 ParentIndex, const FTransform& LocalPose)
{
    // With two bones present, a third may have INDEX_NONE, 0 or 1 as its parent; 2 would be itself
    // and is refused.
    if (Name.IsNone() || (ParentIndex != INDEX_NONE && !RefBoneInfo.IsValidIndex(ParentIndex)))
    {
        return false;
    }
    const int32 Index = RefBoneInfo.Num();
    // The map goes first: a duplicate name fails here, before either array has grown.
    if (!BoneIndexByName.try_emplace(Name, Index).second)
    {
        return false;
    }
    RefBoneInfo.Add(FMeshBoneInfo{Name, ParentIndex});
    RefBonePose.Add(LocalPose);
    ++ChangeSerial;
    return true;
}
