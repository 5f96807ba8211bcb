#pragma once

#include "Math/MathUtility.h"
#include "Math/Vector.h"

#include <type_traits>

struct FQuat;

// A rotation as three angles in degrees (doubles), not normalised unless asked.
// Positive Pitch turns the forward axis (X) up toward Z, positive Yaw turns it toward the right
// axis (Y) about Z, positive Roll turns Y down toward -Z about X. Applied to a vector: Roll first,
// then Pitch, then Yaw.
struct FRotator
{
    double Pitch;
    double Yaw;
    double Roll;

    constexpr FRotator() : Pitch(0.0), Yaw(0.0), Roll(0.0) {}
    constexpr FRotator(const double InPitch, const double InYaw, const double InRoll)
        : Pitch(InPitch), Yaw(InYaw), Roll(InRoll)
    {
    }

    static const FRotator ZeroRotator;

    constexpr FRotator operator+(const FRotator& R) const
    {
        return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll);
    }
    constexpr FRotator operator-(const FRotator& R) const
    {
        return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll);
    }
    constexpr bool operator==(const FRotator& R) const
    {
        return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll;
    }
    constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }

    // The unit direction of the forward axis: (cos P cos Y, cos P sin Y, sin P) with the angles
    // taken as degrees * (PI / 180). Roll has no effect.
    FVector Vector() const;

    // Angle reduced to (-180, 180]: the remainder of division by 360 with the sign of the
    // dividend, plus 360 if negative, then minus 360 if above 180.
    static double NormalizeAxis(double Angle);

    FRotator GetNormalized() const
    {
        return FRotator(NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll));
    }

    // Per axis A - B reduced to (-180, 180].
    static FRotator NormalizedDeltaRotator(const FRotator& A, const FRotator& B)
    {
        return (A - B).GetNormalized();
    }

    // Every axis' difference, reduced to (-180, 180], within Tolerance degrees.
    bool Equals(const FRotator& R, double Tolerance = KINDA_SMALL_NUMBER) const;

    // The same rotation as a unit quaternion.
    FQuat Quaternion() const;
};

inline constexpr FRotator FRotator::ZeroRotator(0.0, 0.0, 0.0);

static_assert(std::is_trivially_copyable_v<FRotator>);
