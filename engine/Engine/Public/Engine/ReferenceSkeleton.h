#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Transform.h"
#include "Names/Name.h"

#include <unordered_map>

struct FMeshBoneInfo
{
    FName Name;
    // INDEX_NONE for a root bone, else the index of an earlier bone.
    int32 ParentIndex = INDEX_NONE;
};

// The bones of a mesh: names, parents and the local (parent-relative) reference pose. Bones are
// only ever appended, each after its parent, so walking parent indices always ends at a root.
class FReferenceSkeleton
{
public:
    FReferenceSkeleton() = default;
    FReferenceSkeleton(const FReferenceSkeleton&) = default;
    // Moving empties the source, which counts as a change of it.
    FReferenceSkeleton(FReferenceSkeleton&& Other);
    FReferenceSkeleton& operator=(const FReferenceSkeleton& Other);
    FReferenceSkeleton& operator=(FReferenceSkeleton&& Other);
    ~FReferenceSkeleton();

    // Grows with every change to any skeleton that exists: a bone added, a skeleton replaced or
    // destroyed. A skeleton does not know who reads it, so what is kept from one checks this.
    static uint64 GetChangeSerial() { return ChangeSerial; }

    int32 GetNum() const { return RefBoneInfo.Num(); }
    // INDEX_NONE for None and for a name that is no bone. Constant time.
    int32 FindBoneIndex(FName BoneName) const;
    // INDEX_NONE for a root bone and for an invalid index.
    int32 GetParentIndex(const int32 BoneIndex) const
    {
        return RefBoneInfo.IsValidIndex(BoneIndex) ? RefBoneInfo[BoneIndex].ParentIndex : INDEX_NONE;
    }
    const TArray<FTransform>& GetRefBonePose() const { return RefBonePose; }
    const TArray<FMeshBoneInfo>& GetRefBoneInfo() const { return RefBoneInfo; }

    // Appends a bone, in constant time on average. Refused (false, nothing added) for the name
    // None, a name already used, or a parent that is neither INDEX_NONE nor an earlier bone.
    bool AddBone(FName Name, int32 ParentIndex, const FTransform& LocalPose);

private:
    // No bones: what a moved-from skeleton holds.
    void Empty();

    static inline uint64 ChangeSerial = 0;

    TArray<FMeshBoneInfo> RefBoneInfo;
    TArray<FTransform> RefBonePose;
    // Each bone's name to its index; holds exactly the names in RefBoneInfo.
    std::unordered_map<FName, int32> BoneIndexByName;
};
