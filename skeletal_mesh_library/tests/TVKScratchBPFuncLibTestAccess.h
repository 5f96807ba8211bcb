/*
 * Forwards arguments unchanged and in order to the library's own functions, adding no checks, so a
 * comparison with these calls is a comparison with the library itself.
 */
#pragma once

#include "TVKScratchBPFuncLib.h"

// Reaches the library's private functions, as only its native entries may otherwise.
struct FTVKScratchBPFuncLibTestAccess
{
    using Lib = UTVKScratchBPFuncLib;

    // The seven arguments stand in the reflected parameter order. Tests that call the function by
    // name pass the same values by position, so both lists must change together.
    static USkeletalMeshComponent*
    AddSkeletalMeshComponent(AActor* Actor, FName InBaseName, USkeletalMesh* InSkelMesh,
                             USceneComponent* ParentComponentAttachTo, FName SocketNameAttachTo,
                             USkeletalMeshComponent* MasterPoseComponent, FName ComponentTagToAdd)
    {
        return Lib::AddSkeletalMeshComponent(Actor, InBaseName, InSkelMesh, ParentComponentAttachTo,
                                             SocketNameAttachTo, MasterPoseComponent, ComponentTagToAdd);
    }
    static FTransform GetComponentSpaceTransformRefPose(USkeletalMeshComponent* MeshComponent, FName BoneName)
    {
        return Lib::GetComponentSpaceTransformRefPose(MeshComponent, BoneName);
    }
    static FVector TransformPosition(const FTransform& Transform, const FVector& V)
    {
        return Lib::TransformPosition(Transform, V);
    }
    static FVector InverseTransformPosition(const FTransform& Transform, const FVector& V)
    {
        return Lib::InverseTransformPosition(Transform, V);
    }
    static FQuat TransformRotation(const FTransform& Transform, const FQuat& Q)
    {
        return Lib::TransformRotation(Transform, Q);
    }
    static FQuat InverseTransformRotation(const FTransform& Transform, const FQuat& Q)
    {
        return Lib::InverseTransformRotation(Transform, Q);
    }
    // Unlike the other forwarders, this one has no reflected counterpart: the record tests list
    // six functions and this is not among them, so a direct call is the way in.
    static double SafeScaleReciprocal(double S) { return Lib::SafeScaleReciprocal(S); }
};
