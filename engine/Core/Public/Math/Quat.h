#pragma once

#include "Math/MathUtility.h"
#include "Math/Matrix.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

#include <type_traits>

// Whether the math types compute in SSE2 registers (every x86-64 target has them); the scalar
// formulas serve elsewhere and in constant expressions, with the same results.
#if defined(__SSE2__)
#include <emmintrin.h>
inline constexpr bool bMathUsesSSE2 = true;
#else
inline constexpr bool bMathUsesSSE2 = false;
#endif

// A quaternion of doubles: vector part (X, Y, Z), scalar part W. As a rotation by Angle radians
// about a unit Axis it is (Axis * sin(Angle / 2), cos(Angle / 2)).
// Nothing here normalises on its own: products, conjugates and rotated vectors use the
// components exactly as they are, unit length or not. Only Normalize and GetNormalized do.
struct FQuat
{
    double X;
    double Y;
    double Z;
    double W;

    // The identity (0, 0, 0, 1), so a default rotation leaves vectors as they are.
    constexpr FQuat() : X(0.0), Y(0.0), Z(0.0), W(1.0) {}
    constexpr FQuat(const double InX, const double InY, const double InZ, const double InW)
        : X(InX), Y(InY), Z(InZ), W(InW)
    {
    }
    // The rotation of the matrix's upper 3x3, which must be orthonormal with determinant +1;
    // a matrix with an axis of (nearly) zero length gives the identity.
    explicit FQuat(const FMatrix& M);
    // Rotation by AngleRad radians about Axis, which must be of unit length.
    FQuat(const FVector& Axis, double AngleRad);

    static const FQuat Identity;

    // Hamilton product: A * B rotates by B first, then by A. Each component sums its four
    // products left to right, in the order written here, whatever the instruction set (only a
    // NaN's sign and payload are not fixed).
    FORCEINLINE constexpr FQuat operator*(const FQuat& B) const
    {
        if constexpr (bMathUsesSSE2)
        {
            if (!std::is_constant_evaluated())
            {
                return MultiplyPairs<false>(*this, B);
            }
        }
        return FQuat(W * B.X + X * B.W + Y * B.Z - Z * B.Y, W * B.Y - X * B.Z + Y * B.W + Z * B.X,
                     W * B.Z + X * B.Y - Y * B.X + Z * B.W, W * B.W - X * B.X - Y * B.Y - Z * B.Z);
    }
    // A.Conjugate() * B, to the bit, without forming the conjugate first.
    FORCEINLINE static constexpr FQuat ConjugateMultiply(const FQuat& A, const FQuat& B)
    {
        if constexpr (bMathUsesSSE2)
        {
            if (!std::is_constant_evaluated())
            {
                return MultiplyPairs<true>(A, B);
            }
        }
        return A.Conjugate() * B;
    }
    constexpr FQuat operator*(const double Scale) const
    {
        return FQuat(X * Scale, Y * Scale, Z * Scale, W * Scale);
    }

    constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
    constexpr bool operator!=(const FQuat& Q) const { return !(*this == Q); }

    // (-X, -Y, -Z, W); not divided by the squared length, so it inverts only a unit quaternion.
    constexpr FQuat Conjugate() const { return FQuat(-X, -Y, -Z, W); }

    // With u = (X, Y, Z): t = 2 (u x V), result V + W t + u x t. For a non-unit quaternion the
    // same formula applies unchanged (it then also scales and skews).
    FORCEINLINE constexpr FVector RotateVector(const FVector& V) const
    {
        if constexpr (bMathUsesSSE2)
        {
            if (!std::is_constant_evaluated())
            {
                return RotatePairs<false>(*this, V);
            }
        }
        const FVector U(X, Y, Z);
        const FVector T = FVector::CrossProduct(U, V) * 2.0;
        return V + T * W + FVector::CrossProduct(U, T);
    }
    FORCEINLINE constexpr FVector UnrotateVector(const FVector& V) const
    {
        if constexpr (bMathUsesSSE2)
        {
            if (!std::is_constant_evaluated())
            {
                return RotatePairs<true>(*this, V);
            }
        }
        return Conjugate().RotateVector(V);
    }

    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
    double Size() const;

    // Scales to unit length; a squared length at or below Tolerance (or a NaN) gives the identity.
    void Normalize(double Tolerance = SMALL_NUMBER);
    FQuat GetNormalized(double Tolerance = SMALL_NUMBER) const;

    // The rotation as angles in degrees, Pitch in [-90, 90]. Expects unit length. Within about
    // 0.08 degrees of straight up or down Pitch is exactly +-90 and Roll 0, the whole turn about
    // the vertical going to Yaw.
    FRotator Rotator() const;

    // The rotation matrix (row-vector convention, origin zero); for a unit quaternion its rows
    // are RotateVector of the X, Y and Z axes.
    FMatrix ToMatrix() const;

    // The same rotation within Tolerance per component: Q and -Q count as equal.
    bool Equals(const FQuat& Q, double Tolerance = KINDA_SMALL_NUMBER) const;

private:
    // The product with (X, Y) and (Z, W) in one register each: each lane sums its component's
    // products in the scalar formula's order. Only signs move, and exactly: (-a) * b is
    // -(a * b), and s + (-p) is s - p. With bConjugateA, A's vector part counts as negated.
    template <bool bConjugateA> static FQuat MultiplyPairs(const FQuat& A, const FQuat& B);
    // RotateVector (of the conjugate, with bConjugate) in pairs of lanes; every lane computes a
    // component with the scalar formula's products, differences and sums, in its order.
    template <bool bConjugate> static FVector RotatePairs(const FQuat& Q, const FVector& V);
};

inline constexpr FQuat FQuat::Identity(0.0, 0.0, 0.0, 1.0);

#if defined(__SSE2__)
template <bool bConjugateA> FORCEINLINE FQuat FQuat::MultiplyPairs(const FQuat& A, const FQuat& B)
{
    const __m128d AXY = _mm_loadu_pd(&A.X);
    const __m128d AZW = _mm_loadu_pd(&A.Z);
    const __m128d BXY = _mm_loadu_pd(&B.X);
    const __m128d BZW = _mm_loadu_pd(&B.Z);
    const __m128d BYX = _mm_shuffle_pd(BXY, BXY, 1);
    const __m128d BWZ = _mm_shuffle_pd(BZW, BZW, 1);

    // Sign masks for the low and the high lane (_mm_set_pd takes high, low).
    const __m128d Low = _mm_set_pd(0.0, -0.0);
    const __m128d High = _mm_set_pd(-0.0, 0.0);
    const __m128d AWW = _mm_unpackhi_pd(AZW, AZW);
    const __m128d AXX = _mm_unpacklo_pd(AXY, AXY);
    const __m128d AYY = _mm_unpackhi_pd(AXY, AXY);
    const __m128d AZZ = _mm_unpacklo_pd(AZW, AZW);
    // (X, -X) and (-Z, Z), negated for the conjugate; Y's signs are in the add or subtract.
    const __m128d X1 = _mm_xor_pd(AXX, bConjugateA ? Low : High);
    const __m128d Z1 = _mm_xor_pd(AZZ, bConjugateA ? High : Low);

    __m128d XY = _mm_add_pd(_mm_mul_pd(AWW, BXY), _mm_mul_pd(X1, BWZ));
    XY = bConjugateA ? _mm_sub_pd(XY, _mm_mul_pd(AYY, BZW)) : _mm_add_pd(XY, _mm_mul_pd(AYY, BZW));
    XY = _mm_add_pd(XY, _mm_mul_pd(Z1, BYX));
    __m128d ZW = _mm_add_pd(_mm_mul_pd(AWW, BZW), _mm_mul_pd(X1, BYX));
    ZW = bConjugateA ? _mm_add_pd(ZW, _mm_mul_pd(AYY, BXY)) : _mm_sub_pd(ZW, _mm_mul_pd(AYY, BXY));
    ZW = _mm_sub_pd(ZW, _mm_mul_pd(Z1, BWZ));

    FQuat Result;
    _mm_storeu_pd(&Result.X, XY);
    _mm_storeu_pd(&Result.Z, ZW);
    return Result;
}

template <bool bConjugate> FORCEINLINE FVector FQuat::RotatePairs(const FQuat& Q, const FVector& V)
{
    // The vector part u, negated for the conjugate (W stays), in three orders.
    __m128d UXY = _mm_loadu_pd(&Q.X);
    __m128d UZW = _mm_loadu_pd(&Q.Z);
    if constexpr (bConjugate)
    {
        UXY = _mm_xor_pd(UXY, _mm_set1_pd(-0.0));
        UZW = _mm_xor_pd(UZW, _mm_set_sd(-0.0));
    }
    const __m128d WW = _mm_unpackhi_pd(UZW, UZW);
    const __m128d UYZ = _mm_shuffle_pd(UXY, UZW, 1);
    const __m128d UZX = _mm_unpacklo_pd(UZW, UXY);
    // v in the same three orders; a cross product's pair of lanes is then a difference of two
    // lane-wise products, with no shuffle between the steps.
    const __m128d VXY = _mm_set_pd(V.Y, V.X);
    const __m128d VYZ = _mm_set_pd(V.Z, V.Y);
    const __m128d VZX = _mm_set_pd(V.X, V.Z);

    // t = 2 (u x v), in all three orders.
    __m128d TXY = _mm_sub_pd(_mm_mul_pd(UYZ, VZX), _mm_mul_pd(UZX, VYZ));
    __m128d TYZ = _mm_sub_pd(_mm_mul_pd(UZX, VXY), _mm_mul_pd(UXY, VZX));
    __m128d TZX = _mm_sub_pd(_mm_mul_pd(UXY, VYZ), _mm_mul_pd(UYZ, VXY));
    TXY = _mm_add_pd(TXY, TXY);
    TYZ = _mm_add_pd(TYZ, TYZ);
    TZX = _mm_add_pd(TZX, TZX);

    // v + w t + u x t: X and Y in a pair, Z in the low lanes.
    const __m128d SumXY = _mm_add_pd(VXY, _mm_mul_pd(TXY, WW));
    const __m128d SumZ = _mm_add_sd(VZX, _mm_mul_sd(TZX, WW));
    const __m128d CXY = _mm_sub_pd(_mm_mul_pd(UYZ, TZX), _mm_mul_pd(UZX, TYZ));
    const __m128d CZ = _mm_sub_sd(_mm_mul_sd(UXY, TYZ), _mm_mul_sd(UYZ, TXY));

    FVector Result;
    _mm_storeu_pd(&Result.X, _mm_add_pd(SumXY, CXY));
    _mm_store_sd(&Result.Z, _mm_add_sd(SumZ, CZ));
    return Result;
}
#endif

static_assert(std::is_trivially_copyable_v<FQuat>);
