/*
 * Turns pitch, yaw and roll in degrees into a direction or a quaternion, and wraps and compares
 * angles. Positive pitch raises the nose toward +Z, and yaw turns +X toward +Y.
 */
#include "Math/Rotator.h"

#include "Math/Quat.h"

#include <cmath>

// Roll is left out because turning about the forward axis does not move it. The result has unit
// length, up to rounding.
FVector FRotator::Vector() const
{
    const double PitchRad = Pitch * (PI / 180.0);
    const double YawRad = Yaw * (PI / 180.0);
    const double CP = std::cos(PitchRad);
    const double SP = std::sin(PitchRad);
    const double CY = std::cos(YawRad);
    const double SY = std::sin(YawRad);
    return FVector(CP * CY, CP * SY, SP);
}

double FRotator::NormalizeAxis(const double Angle)
{
    // fmod keeps the sign of Angle, so negatives are lifted first and the upper half is folded
    // down afterwards. The range is above -180 up to and including 180: 270 gives -90, -190 gives
    // 170 and -180 gives 180.
    double Result = std::fmod(Angle, 360.0);
    if (Result < 0.0)
    {
        Result += 360.0;
    }
    if (Result > 180.0)
    {
        Result -= 360.0;
    }
    return Result;
}

bool FRotator::Equals(const FRotator& R, const double Tolerance) const
{
    const FRotator Delta = NormalizedDeltaRotator(*this, R);
    return FMath::Abs(Delta.Pitch) <= Tolerance && FMath::Abs(Delta.Yaw) <= Tolerance &&
           FMath::Abs(Delta.Roll) <= Tolerance;
}

FQuat FRotator::Quaternion() const
{
    // Half angles; the exact fmod keeps large windings from costing precision.
    constexpr double HalfDegToRad = PI / 360.0;
    // Dropping a full turn can negate the quaternion but leaves the rotation alone: a yaw of 360
    // gives W 1 rather than -1. FQuat::Equals accepts both signs.
    const double HalfPitch = std::fmod(Pitch, 360.0) * HalfDegToRad;
    const double HalfYaw = std::fmod(Yaw, 360.0) * HalfDegToRad;
    const double HalfRoll = std::fmod(Roll, 360.0) * HalfDegToRad;
    const double SP = std::sin(HalfPitch);
    const double CP = std::cos(HalfPitch);
    const double SY = std::sin(HalfYaw);
    const double CY = std::cos(HalfYaw);
    const double SR = std::sin(HalfRoll);
    const double CR = std::cos(HalfRoll);

    // Yaw about +Z, times pitch about -Y (nose up), times roll about -X, multiplied out.
    return FQuat(CR * SP * SY - SR * CP * CY, -CR * SP * CY - SR * CP * SY, CR * CP * SY - SR * SP * CY,
                 CR * CP * CY + SR * SP * SY);
}
