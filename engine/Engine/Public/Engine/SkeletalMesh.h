#pragma once

#include "Engine/ReferenceSkeleton.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

// A skinned mesh asset; here only its skeleton matters.
class USkeletalMesh : public UObject
{
    DECLARE_ENGINE_CLASS(USkeletalMesh, UObject)

public:
    USkeletalMesh() = default;

    const FReferenceSkeleton& GetRefSkeleton() const { return RefSkeleton; }
    FReferenceSkeleton& GetRefSkeleton() { return RefSkeleton; }

    FReferenceSkeleton RefSkeleton;
};
