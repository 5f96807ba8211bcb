/*
 * Combines transforms through matrices, applying scale, then rotation, then translation.
 */
#include "Math/Transform.h"

FTransform::FTransform(const FRotator& InRotation)
    : Rotation(InRotation.Quaternion()), Translation(FVector::ZeroVector), Scale3D(FVector::OneVector)
{
}

// C applies first, then A.
FTransform FTransform::MultiplyAsMatrices(const FTransform C, const FTransform A)
{
    const FVector Scale = C.Scale3D * A.Scale3D;
    FMatrix Product = C.ToMatrixWithScale() * A.ToMatrixWithScale();
    Product.RemoveScaling();
    // Unit rows may still be mirrored, which a quaternion cannot express. Multiplying by the signs
    // undoes the flips; the returned Scale carries them instead.
    Product.ScaleAxes(Scale.GetSignVector());
    return FTransform(FQuat(Product).GetNormalized(), Product.GetOrigin(), Scale);
}

FMatrix FTransform::ToMatrixWithScale() const
{
    FMatrix Result = Rotation.ToMatrix();
    Result.ScaleAxes(Scale3D);
    Result.SetOrigin(Translation);
    return Result;
}
