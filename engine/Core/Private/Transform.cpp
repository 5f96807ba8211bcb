#include "Math/Transform.h"

namespace
{
bool HasNegativeComponent(const FVector& V)
{
    return V.X < 0.0 || V.Y < 0.0 || V.Z < 0.0;
}

FTransform MultiplyAsMatrices(const FTransform& C, const FTransform& A)
{
    const FVector Scale = C.Scale3D * A.Scale3D;
    FMatrix Product = C.ToMatrixWithScale() * A.ToMatrixWithScale();
    Product.RemoveScaling();
    Product.ScaleAxes(Scale.GetSignVector());
    return FTransform(FQuat(Product).GetNormalized(), Product.GetOrigin(), Scale);
}
} // namespace

FTransform::FTransform(const FRotator& InRotation)
    : Rotation(InRotation.Quaternion()), Translation(FVector::ZeroVector), Scale3D(FVector::OneVector)
{
}

FTransform FTransform::operator*(const FTransform& A) const
{
    if (HasNegativeComponent(Scale3D) || HasNegativeComponent(A.Scale3D))
    {
        return MultiplyAsMatrices(*this, A);
    }
    return FTransform(A.Rotation * Rotation, A.Rotation.RotateVector(A.Scale3D * Translation) + A.Translation,
                      Scale3D * A.Scale3D);
}

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
    return Rotation.Conjugate().RotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D);
}

FMatrix FTransform::ToMatrixWithScale() const
{
    FMatrix Result = Rotation.ToMatrix();
    Result.ScaleAxes(Scale3D);
    Result.SetOrigin(Translation);
    return Result;
}

FVector FTransform::GetSafeScaleReciprocal(const FVector& Scale, const double Tolerance)
{
    const auto Reciprocal = [Tolerance](const double S)
    {
        return FMath::Abs(S) <= Tolerance ? 0.0 : 1.0 / S;
    };
    return FVector(Reciprocal(Scale.X), Reciprocal(Scale.Y), Reciprocal(Scale.Z));
}
