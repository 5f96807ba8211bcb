/*
 * Provides the vector arithmetic that the matrix, quaternion, rotator and transform types build
 * on. Binary operators return new values, and the compound forms assign the result of the plain
 * ones. Division and length do not guard against zero or overflow; GetSafeNormal is the way to get
 * a direction from a vector that may be too short.
 */
#pragma once

#include "Math/MathUtility.h"

#include <cmath>
#include <type_traits>

// Three doubles: a position, direction or scale in engine units (X forward, Y right, Z up).
// Every operation is the plain double-precision formula, evaluated left to right.
struct FVector
{
    double X;
    double Y;
    double Z;

    constexpr FVector() : X(0.0), Y(0.0), Z(0.0) {}
    constexpr FVector(const double InX, const double InY, const double InZ) : X(InX), Y(InY), Z(InZ) {}
    // Explicit, so V + 1.0 does not compile instead of adding 1 to each component.
    constexpr explicit FVector(const double All) : X(All), Y(All), Z(All) {}

    static const FVector ZeroVector;
    static const FVector OneVector;
    static const FVector ForwardVector;
    static const FVector RightVector;
    static const FVector UpVector;

    constexpr FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
    constexpr FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
    constexpr FVector operator-() const { return FVector(-X, -Y, -Z); }
    constexpr FVector operator*(const double Scale) const { return FVector(X * Scale, Y * Scale, Z * Scale); }
    constexpr FVector operator/(const double Scale) const { return FVector(X / Scale, Y / Scale, Z / Scale); }
    // Componentwise.
    constexpr FVector operator*(const FVector& V) const { return FVector(X * V.X, Y * V.Y, Z * V.Z); }
    // A zero component in V gives an infinity, or a NaN for 0 / 0.
    constexpr FVector operator/(const FVector& V) const { return FVector(X / V.X, Y / V.Y, Z / V.Z); }

    constexpr FVector& operator+=(const FVector& V) { return *this = *this + V; }
    constexpr FVector& operator-=(const FVector& V) { return *this = *this - V; }
    constexpr FVector& operator*=(const double Scale) { return *this = *this * Scale; }
    constexpr FVector& operator/=(const double Scale) { return *this = *this / Scale; }
    constexpr FVector& operator*=(const FVector& V) { return *this = *this * V; }

    // Exact comparison: 0.0 equals -0.0, and a vector holding a NaN differs even from itself.
    constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FVector& V) const { return !(*this == V); }

    static constexpr double DotProduct(const FVector& A, const FVector& B)
    {
        return A.X * B.X + A.Y * B.Y + A.Z * B.Z;
    }
    // Order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapped gives (0, 0, -1).
    static constexpr FVector CrossProduct(const FVector& A, const FVector& B)
    {
        return FVector(A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X);
    }
    // The operators | and ^ bind more loosely than + and ==, so (A | B) == 0.0 needs its
    // parentheses.
    constexpr double operator|(const FVector& V) const { return DotProduct(*this, V); }
    constexpr FVector operator^(const FVector& V) const { return CrossProduct(*this, V); }

    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z; }
    double Size() const { return std::sqrt(SizeSquared()); }

    // The unit vector along this one, or the zero vector when the squared length is at or
    // below Tolerance.
    FVector GetSafeNormal(double Tolerance = SMALL_NUMBER) const;

    // +1 for a component at or above zero (negative zero included), -1 below zero.
    constexpr FVector GetSignVector() const
    {
        return FVector(X >= 0.0 ? 1.0 : -1.0, Y >= 0.0 ? 1.0 : -1.0, Z >= 0.0 ? 1.0 : -1.0);
    }

    // Tests each axis on its own, not the distance. A NaN fails, and so do two equal infinities,
    // whose difference is a NaN.
    bool Equals(const FVector& V, const double Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance &&
               FMath::Abs(Z - V.Z) <= Tolerance;
    }

    // True when any component is a NaN or an infinity.
    bool ContainsNaN() const { return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z); }
};

constexpr FVector operator*(const double Scale, const FVector& V)
{
    return V * Scale;
}

// Defined outside the class because a constexpr FVector needs the type to be complete.
inline constexpr FVector FVector::ZeroVector(0.0, 0.0, 0.0);
inline constexpr FVector FVector::OneVector(1.0, 1.0, 1.0);
inline constexpr FVector FVector::ForwardVector(1.0, 0.0, 0.0);
inline constexpr FVector FVector::RightVector(0.0, 1.0, 0.0);
inline constexpr FVector FVector::UpVector(0.0, 0.0, 1.0);

static_assert(std::is_trivially_copyable_v<FVector>);
// No padding, so X and Y lie side by side, as SSE2 code that loads them as a pair from &X needs.
static_assert(sizeof(FVector) == 3 * sizeof(double));
