/*
 * A plain pair of doubles that compares component by component with no tolerance and must stay
 * trivially copyable.
 */
#pragma once

#include <type_traits>

// Two doubles, for screen-space sizes and scales.
struct FVector2D
{
    double X;
    double Y;

    constexpr FVector2D() : X(0.0), Y(0.0) {}
    constexpr FVector2D(const double InX, const double InY) : X(InX), Y(InY) {}

    static const FVector2D ZeroVector;
    static const FVector2D UnitVector;

    constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
    constexpr bool operator!=(const FVector2D& V) const { return !(*this == V); }
};

// Defined outside the class because FVector2D is still an incomplete type where the two constants
// are declared.
inline constexpr FVector2D FVector2D::ZeroVector(0.0, 0.0);
inline constexpr FVector2D FVector2D::UnitVector(1.0, 1.0);

static_assert(std::is_trivially_copyable_v<FVector2D>);
