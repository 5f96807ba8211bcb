#pragma once

#include "Math/MathUtility.h"
#include "Math/Matrix.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

#include <type_traits>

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

    // Hamilton product: A * B rotates by B first, then by A.
    constexpr FQuat operator*(const FQuat& B) const
    {
        return FQuat(W * B.X + X * B.W + Y * B.Z - Z * B.Y, W * B.Y - X * B.Z + Y * B.W + Z * B.X,
                     W * B.Z + X * B.Y - Y * B.X + Z * B.W, W * B.W - X * B.X - Y * B.Y - Z * B.Z);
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
    constexpr FVector RotateVector(const FVector& V) const
    {
        const FVector U(X, Y, Z);
        const FVector T = FVector::CrossProduct(U, V) * 2.0;
        return V + T * W + FVector::CrossProduct(U, T);
    }
    constexpr FVector UnrotateVector(const FVector& V) const { return Conjugate().RotateVector(V); }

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
};

inline constexpr FQuat FQuat::Identity(0.0, 0.0, 0.0, 1.0);

static_assert(std::is_trivially_copyable_v<FQuat>);
