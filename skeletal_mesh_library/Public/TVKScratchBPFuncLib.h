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

// The transform functions are fixed sequences of double arithmetic, kept in the header so that
// callers can inline them. They spell out every product instead of calling the math types'
// operations, so that nothing but these operations, in this order, decides the result.

inline double UTVKScratchBPFuncLib::SafeScaleReciprocal(const double S)
{
    constexpr double Threshold = static_cast<double>(1e-8f);
    const double Magnitude = S < 0.0 ? -S : S;
    return Magnitude <= Threshold ? 0.0 : 1.0 / S;
}

inline FVector UTVKScratchBPFuncLib::TransformPosition(const FTransform Transform, const FVector V)
{
    const FQuat& R = Transform.Rotation;
    const FVector& S = Transform.Scale3D;
    const FVector& T = Transform.Translation;

    const double PX = S.X * V.X;
    const double PY = S.Y * V.Y;
    const double PZ = S.Z * V.Z;

    // t = 2 (u x p); rot = p + w t + u x t.
    const double TX = 2.0 * (R.Y * PZ - R.Z * PY);
    const double TY = 2.0 * (R.Z * PX - R.X * PZ);
    const double TZ = 2.0 * (R.X * PY - R.Y * PX);

    return FVector(PX + R.W * TX + (R.Y * TZ - R.Z * TY) + T.X, PY + R.W * TY + (R.Z * TX - R.X * TZ) + T.Y,
                   PZ + R.W * TZ + (R.X * TY - R.Y * TX) + T.Z);
}

inline FVector UTVKScratchBPFuncLib::InverseTransformPosition(const FTransform Transform, const FVector V)
{
    const FQuat& R = Transform.Rotation;
    const FVector& S = Transform.Scale3D;
    const FVector& T = Transform.Translation;

    const double DX = V.X - T.X;
    const double DY = V.Y - T.Y;
    const double DZ = V.Z - T.Z;

    // The conjugate's vector part.
    const double UX = -R.X;
    const double UY = -R.Y;
    const double UZ = -R.Z;

    const double TX = 2.0 * (UY * DZ - UZ * DY);
    const double TY = 2.0 * (UZ * DX - UX * DZ);
    const double TZ = 2.0 * (UX * DY - UY * DX);

    return FVector((DX + R.W * TX + (UY * TZ - UZ * TY)) * SafeScaleReciprocal(S.X),
                   (DY + R.W * TY + (UZ * TX - UX * TZ)) * SafeScaleReciprocal(S.Y),
                   (DZ + R.W * TZ + (UX * TY - UY * TX)) * SafeScaleReciprocal(S.Z));
}

inline FQuat UTVKScratchBPFuncLib::TransformRotation(const FTransform Transform, const FQuat Q)
{
    const FQuat& A = Transform.Rotation;
    return FQuat(A.W * Q.X + A.X * Q.W + A.Y * Q.Z - A.Z * Q.Y, A.W * Q.Y - A.X * Q.Z + A.Y * Q.W + A.Z * Q.X,
                 A.W * Q.Z + A.X * Q.Y - A.Y * Q.X + A.Z * Q.W,
                 A.W * Q.W - A.X * Q.X - A.Y * Q.Y - A.Z * Q.Z);
}

inline FQuat UTVKScratchBPFuncLib::InverseTransformRotation(const FTransform Transform, const FQuat Q)
{
    const FQuat& R = Transform.Rotation;
    const double AX = -R.X;
    const double AY = -R.Y;
    const double AZ = -R.Z;
    const double AW = R.W;
    return FQuat(AW * Q.X + AX * Q.W + AY * Q.Z - AZ * Q.Y, AW * Q.Y - AX * Q.Z + AY * Q.W + AZ * Q.X,
                 AW * Q.Z + AX * Q.Y - AY * Q.X + AZ * Q.W, AW * Q.W - AX * Q.X - AY * Q.Y - AZ * Q.Z);
}
