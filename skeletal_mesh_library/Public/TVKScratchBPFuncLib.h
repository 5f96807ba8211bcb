#pragma once

#include "CoreTypes.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Math/Quat.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Names/Name.h"

class AActor;
class UObject;
class USceneComponent;
class USkeletalMesh;
class USkeletalMeshComponent;
struct FFrame;

// Stateless Blueprint helpers for skeletal mesh components and transforms. Every function is
// private and static: Blueprint reaches them only through their native entries, and tests
// through FTVKScratchBPFuncLibTestAccess.
//
// The transform functions use the rotation exactly as passed: nothing is normalised, so a
// non-unit rotation also scales (and its conjugate does not invert it).
class UTVKScratchBPFuncLib : public UBlueprintFunctionLibrary
{
    DECLARE_ENGINE_CLASS(UTVKScratchBPFuncLib, UBlueprintFunctionLibrary)

public:
    UTVKScratchBPFuncLib() = default;

private:
    friend struct FTVKScratchBPFuncLibTestAccess;

    // A new skeletal mesh component inside Actor, registered, given InSkelMesh, listed among the
    // actor's instance components, snapped onto the parent's socket, following MasterPoseComponent
    // and tagged with ComponentTagToAdd (None included). Null, creating nothing, for a null Actor.
    static USkeletalMeshComponent*
    AddSkeletalMeshComponent(AActor* Actor, FName InBaseName, USkeletalMesh* InSkelMesh,
                             USceneComponent* ParentComponentAttachTo, FName SocketNameAttachTo,
                             USkeletalMeshComponent* MasterPoseComponent, FName ComponentTagToAdd);

    // The bone's reference-pose transform relative to the component: its local pose followed by
    // each ancestor's. The identity for a null component, no mesh, None or an unknown bone. The
    // animated pose is never read.
    static FTransform GetComponentSpaceTransformRefPose(USkeletalMeshComponent* MeshComponent,
                                                        FName BoneName);

    // rot(R, S * V) + T.
    static FVector TransformPosition(FTransform Transform, FVector V);
    // rot(R*, V - T) * safe reciprocal of S, per component.
    static FVector InverseTransformPosition(FTransform Transform, FVector V);
    // R * Q (Hamilton: Q first, then R).
    static FQuat TransformRotation(FTransform Transform, FQuat Q);
    // R* * Q, the conjugate not divided by the squared length.
    static FQuat InverseTransformRotation(FTransform Transform, FQuat Q);

    // 0 when |S| is at or below single-precision 1e-8 (compared in double), else 1 / S.
    static double SafeScaleReciprocal(double S);

    // Native entries: read the arguments from the script call frame, in declaration order, then
    // store the function's result in Result.
    static void execAddSkeletalMeshComponent(UObject* Context, FFrame& Stack, void* Result);
    static void execGetComponentSpaceTransformRefPose(UObject* Context, FFrame& Stack, void* Result);
    static void execInverseTransformPosition(UObject* Context, FFrame& Stack, void* Result);
    static void execInverseTransformRotation(UObject* Context, FFrame& Stack, void* Result);
    static void execTransformPosition(UObject* Context, FFrame& Stack, void* Result);
    static void execTransformRotation(UObject* Context, FFrame& Stack, void* Result);

    // Stores the native entries in the class under their functions' names; run once, as the last
    // step of creating the class object.
    static void StaticRegisterNatives();
};

// The transform functions are the math types' own operations, kept in the header so that
// callers can inline them; FTransform and FQuat fix the order of every operation.

FORCEINLINE double UTVKScratchBPFuncLib::SafeScaleReciprocal(const double S)
{
    return FTransform::GetSafeScaleReciprocal(S);
}

FORCEINLINE FVector UTVKScratchBPFuncLib::TransformPosition(const FTransform Transform, const FVector V)
{
    return Transform.TransformPosition(V);
}

FORCEINLINE FVector UTVKScratchBPFuncLib::InverseTransformPosition(const FTransform Transform,
                                                                   const FVector V)
{
    return Transform.InverseTransformPosition(V);
}

FORCEINLINE FQuat UTVKScratchBPFuncLib::TransformRotation(const FTransform Transform, const FQuat Q)
{
    return Transform.TransformRotation(Q);
}

FORCEINLINE FQuat UTVKScratchBPFuncLib::InverseTransformRotation(const FTransform Transform, const FQuat Q)
{
    return Transform.InverseTransformRotation(Q);
}
