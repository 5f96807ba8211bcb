#include "Engine/ReferenceSkeleton.h"

FReferenceSkeleton::FReferenceSkeleton(FReferenceSkeleton&& Other)
    : RefBoneInfo(std::move(Other.RefBoneInfo)), RefBonePose(std::move(Other.RefBonePose))
{
    ++ChangeSerial;
}

FReferenceSkeleton& FReferenceSkeleton::operator=(const FReferenceSkeleton& Other)
{
    RefBoneInfo = Other.RefBoneInfo;
    RefBonePose = Other.RefBonePose;
    ++ChangeSerial;
    return *this;
}

FReferenceSkeleton& FReferenceSkeleton::operator=(FReferenceSkeleton&& Other)
{
    RefBoneInfo = std::move(Other.RefBoneInfo);
    RefBonePose = std::move(Other.RefBonePose);
    ++ChangeSerial;
    return *this;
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
    for (int32 Index = 0; Index < RefBoneInfo.Num(); ++Index)
    {
        if (RefBoneInfo[Index].Name == BoneName)
        {
            return Index;
        }
    }
    return INDEX_NONE;
}

int32 FReferenceSkeleton::GetParentIndex(int32 BoneIndex) const
{
    return RefBoneInfo.IsValidIndex(BoneIndex) ? RefBoneInfo[BoneIndex].ParentIndex : INDEX_NONE;
}

bool FReferenceSkeleton::AddBone(FName Name, int32 ParentIndex, const FTransform& LocalPose)
{
    if (Name.IsNone() || FindBoneIndex(Name) != INDEX_NONE ||
        (ParentIndex != INDEX_NONE && !RefBoneInfo.IsValidIndex(ParentIndex)))
    {
        return false;
    }
    RefBoneInfo.Add(FMeshBoneInfo{Name, ParentIndex});
    RefBonePose.Add(LocalPose);
    ++ChangeSerial;
    return true;
}
