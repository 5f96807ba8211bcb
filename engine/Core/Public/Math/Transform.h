#pragma once

#include "Math/MathUtility.h"
#include "Math/Matrix.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

#include <type_traits>

// Scale, then rotate, then translate: a point P maps to Rotation.RotateVector(Scale3D * P) + Translation.
// The rotation is used exactly as stored; nothing here normalises it, except the product of two
// transforms when a scale is negative.
struct FTransform
{
    FQuat Rotation;
    FVector Translation;
    FVector Scale3D;

    // The identity: rotation (0, 0, 0, 1), translation 0, scale 1.
    constexpr FTransform()
        : Rotation(FQuat::Identity), Translation(FVector::ZeroVector), Scale3D(FVector::OneVector)
    {
    }
    constexpr FTransform(const FQuat& InRotation, const FVector& InTranslation,
                         const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }
    explicit FTransform(const FRotator& InRotation);

    static const FTransform Identity;

    const FQuat& GetRotation() const { return Rotation; }
    const FVector& GetTranslation() const { return Translation; }
    const FVector& GetScale3D() const { return Scale3D; }
    FVector GetLocation() const { return Translation; }
    void SetRotation(const FQuat& InRotation) { Rotation = InRotation; }
    void SetTranslation(const FVector& InTranslation) { Translation = InTranslation; }
    void SetScale3D(const FVector& InScale3D) { Scale3D = InScale3D; }

    // C * A: C (this) applied first, then A.
    // With no negative scale component in either: rotation A.R * C.R, scale C.S * A.S
    // (componentwise), translation A.R.RotateVector(A.S * C.T) + A.T.
    // Otherwise the two are multiplied as scaled rotation matrices: the scale is C.S * A.S, the
    // rotation that of the product with its axes unit-scaled, each axis turned by the sign of
    // its scale component, normalised; the translation the product's origin. A composition that
    // scales along axes a rotation has mixed cannot be held exactly in one transform.
    FORCEINLINE FTransform operator*(const FTransform& A) const
    {
        if (HasNegativeComponent(Scale3D) || HasNegativeComponent(A.Scale3D)) [[unlikely]]
        {
            return MultiplyAsMatrices(*this, A);
        }
        return FTransform(A.Rotation * Rotation,
                          A.Rotation.RotateVector(A.Scale3D * Translation) + A.Translation,
                          Scale3D * A.Scale3D);
    }

    FORCEINLINE FVector TransformPosition(const FVector& V) const
    {
        return Rotation.RotateVector(Scale3D * V) + Translation;
    }
    FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
    // Rotation.Conjugate().RotateVector(V - Translation) * the safe reciprocal of Scale3D: undoes
    // TransformPosition for a unit rotation; a scale component at or below SMALL_NUMBER gives 0.
    FORCEINLINE FVector InverseTransformPosition(const FVector& V) const
    {
        return Rotation.UnrotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D);
    }
    // Rotation * Q and Rotation.Conjugate() * Q; neither is normalised.
    FORCEINLINE FQuat TransformRotation(const FQuat& Q) const { return Rotation * Q; }
    FORCEINLINE FQuat InverseTransformRotation(const FQuat& Q) const
    {
        return FQuat::ConjugateMultiply(Rotation, Q);
    }

    FRotator Rotator() const { return Rotation.Rotator(); }

    // Rows: the rotation's axes times the scale components; origin: the translation.
    FMatrix ToMatrixWithScale() const;

    // Per component 0 where |S| <= Tolerance (compared in double precision), else 1 / S; a NaN
    // gives a NaN.
    FORCEINLINE static FVector GetSafeScaleReciprocal(const FVector& Scale,
                                                      const double Tolerance = SMALL_NUMBER)
    {
        if constexpr (bMathUsesSSE2)
        {
            return SafeScaleReciprocalPairs(Scale, Tolerance);
        }
        return FVector(GetSafeScaleReciprocal(Scale.X, Tolerance), GetSafeScaleReciprocal(Scale.Y, Tolerance),
                       GetSafeScaleReciprocal(Scale.Z, Tolerance));
    }
    FORCEINLINE static double GetSafeScaleReciprocal(const double S, const double Tolerance = SMALL_NUMBER)
    {
        return FMath::Abs(S) <= Tolerance ? 0.0 : 1.0 / S;
    }

    bool Equals(const FTransform& Other, double Tolerance = KINDA_SMALL_NUMBER) const
    {
        return Rotation.Equals(Other.Rotation, Tolerance) &&
               Translation.Equals(Other.Translation, Tolerance) && Scale3D.Equals(Other.Scale3D, Tolerance);
    }
    constexpr bool operator==(const FTransform& Other) const
    {
        return Rotation == Other.Rotation && Translation == Other.Translation && Scale3D == Other.Scale3D;
    }
    constexpr bool operator!=(const FTransform& Other) const { return !(*this == Other); }

private:
    FORCEINLINE static bool HasNegativeComponent(const FVector& V)
    {
        return V.X < 0.0 || V.Y < 0.0 || V.Z < 0.0;
    }
    // X and Y in one division; a quotient of a tiny scale is computed and then dropped.
    static FVector SafeScaleReciprocalPairs(const FVector& Scale, double Tolerance);
    // The product when a scale is negative; rare, so kept out of line. By value, so that a
    // caller's transforms need no address and can stay in registers.
    static FTransform MultiplyAsMatrices(FTransform C, FTransform A);
};

inline constexpr FTransform FTransform::Identity;

#if defined(__SSE2__)
FORCEINLINE FVector FTransform::SafeScaleReciprocalPairs(const FVector& Scale, const double Tolerance)
{
    const __m128d SXY = _mm_loadu_pd(&Scale.X);
    const __m128d Magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), SXY);
    const __m128d Tiny = _mm_cmple_pd(Magnitude, _mm_set1_pd(Tolerance));
    const __m128d RXY = _mm_andnot_pd(Tiny, _mm_div_pd(_mm_set1_pd(1.0), SXY));
    FVector Result;
    _mm_storeu_pd(&Result.X, RXY);
    Result.Z = GetSafeScaleReciprocal(Scale.Z, Tolerance);
    return Result;
}
#endif

static_assert(std::is_trivially_copyable_v<FTransform>);
