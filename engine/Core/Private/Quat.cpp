/*
 * Converts rotations between quaternions, matrices, axis-angle pairs and Euler angles. The
 * conversions out of a quaternion assume unit length, which Normalize restores. Matrices follow
 * the row-vector layout of FMatrix, so the signs of the W products here and in ToMatrix must
 * change together.
 */
#include "Math/Quat.h"

#include <cmath>

FQuat::FQuat(const FMatrix& Matrix) : FQuat()
{
    for (const EAxis Axis : AllAxes)
    {
        // An axis row that is almost zero, or NaN, defines no direction, so the
        // default-constructed value is kept. Other rows are not rescaled here: callers remove
        // scaling first.
        if (!(Matrix.GetScaledAxis(Axis).SizeSquared() > SMALL_NUMBER))
        {
            return;
        }
    }

    // Take the root of the largest of 4W^2, 4X^2, 4Y^2, 4Z^2 so the divisor stays well away from zero.
    const auto& M = Matrix.M;
    // For a pure rotation the trace equals 4W^2 - 1, so a positive trace means W is large enough
    // to divide by. The identity has trace 3, giving Root 2 and W 1.
    const double Trace = M[0][0] + M[1][1] + M[2][2];
    if (Trace > 0.0)
    {
        const double Root = std::sqrt(Trace + 1.0);
        const double Inv = 0.5 / Root;
        X = (M[1][2] - M[2][1]) * Inv;
        Y = (M[2][0] - M[0][2]) * Inv;
        Z = (M[0][1] - M[1][0]) * Inv;
        W = 0.5 * Root;
    }
    else if (M[0][0] >= M[1][1] && M[0][0] >= M[2][2])
    {
        // A half turn about X has the diagonal (1, -1, -1) and trace -1, so it comes here: Root is
        // 2, X is 1 and the rest are 0.
        const double Root = std::sqrt(M[0][0] - M[1][1] - M[2][2] + 1.0);
        const double Inv = 0.5 / Root;
        X = 0.5 * Root;
        Y = (M[0][1] + M[1][0]) * Inv;
        Z = (M[0][2] + M[2][0]) * Inv;
        W = (M[1][2] - M[2][1]) * Inv;
    }
    else if (M[1][1] >= M[2][2])
    {
        const double Root = std::sqrt(M[1][1] - M[0][0] - M[2][2] + 1.0);
        const double Inv = 0.5 / Root;
        X = (M[0][1] + M[1][0]) * Inv;
        Y = 0.5 * Root;
        Z = (M[1][2] + M[2][1]) * Inv;
        W = (M[2][0] - M[0][2]) * Inv;
    }
    else
    {
        const double Root = std::sqrt(M[2][2] - M[0][0] - M[1][1] + 1.0);
        const double Inv = 0.5 / Root;
        X = (M[0][2] + M[2][0]) * Inv;
        Y = (M[1][2] + M[2][1]) * Inv;
        Z = 0.5 * Root;
        W = (M[0][1] - M[1][0]) * Inv;
    }
}

// Axis must have unit length for the result to be a unit quaternion. A quarter turn about Z gives
// roughly (0, 0, 0.707, 0.707).
FQuat::FQuat(const FVector& Axis, const double AngleRad)
{
    const double HalfAngle = 0.5 * AngleRad;
    const double S = std::sin(HalfAngle);
    X = Axis.X * S;
    Y = Axis.Y * S;
    Z = Axis.Z * S;
    W = std::cos(HalfAngle);
}

double FQuat::Size() const
{
    return std::sqrt(SizeSquared());
}

void FQuat::Normalize(const double Tolerance)
{
    const double SquareSum = SizeSquared();
    // Tolerance applies to the squared length. The negated test also sends NaN to Identity.
    if (!(SquareSum > Tolerance))
    {
        *this = Identity;
        return;
    }
    *this = *this * (1.0 / std::sqrt(SquareSum));
}

FQuat FQuat::GetNormalized(const double Tolerance) const
{
    FQuat Result = *this;
    Result.Normalize(Tolerance);
    return Result;
}

FRotator FQuat::Rotator() const
{
    constexpr double RadToDeg = 180.0 / PI;
    // sin(Pitch) is the Z of the rotated forward axis.
    const double SinPitch = 2.0 * (X * Z - W * Y);
    constexpr double GimbalLimit = 0.999999;
    // Taken within about 0.08 degrees of straight up or down, where both atan2 arguments used for
    // Yaw below approach zero. It also keeps asin from seeing a value that rounding pushed just
    // past 1.
    if (SinPitch > GimbalLimit || SinPitch < -GimbalLimit)
    {
        // Yaw and Roll turn about the same axis here; put all of it into Yaw, read from the
        // rotated Y axis.
        const double Yaw = std::atan2(2.0 * (W * Z - X * Y), 1.0 - 2.0 * (X * X + Z * Z)) * RadToDeg;
        return FRotator(SinPitch > 0.0 ? 90.0 : -90.0, Yaw, 0.0);
    }
    const double Pitch = std::asin(SinPitch) * RadToDeg;
    const double Yaw = std::atan2(2.0 * (W * Z + X * Y), 1.0 - 2.0 * (Y * Y + Z * Z)) * RadToDeg;
    // The minus sign matches FRotator::Quaternion, where positive roll turns about -X.
    const double Roll = std::atan2(-2.0 * (W * X + Y * Z), 1.0 - 2.0 * (X * X + Y * Y)) * RadToDeg;
    return FRotator(Pitch, Yaw, Roll);
}

// Each row is the image of one axis. The quarter turn about Z has ZZ and WZ of 0.5, so the first
// row becomes (0, 1, 0): X turns into Y.
FMatrix FQuat::ToMatrix() const
{
    const double XX = X * X;
    const double YY = Y * Y;
    const double ZZ = Z * Z;
    const double XY = X * Y;
    const double XZ = X * Z;
    const double YZ = Y * Z;
    const double WX = W * X;
    const double WY = W * Y;
    const double WZ = W * Z;
    return FMatrix(FVector(1.0 - 2.0 * (YY + ZZ), 2.0 * (XY + WZ), 2.0 * (XZ - WY)),
                   FVector(2.0 * (XY - WZ), 1.0 - 2.0 * (XX + ZZ), 2.0 * (YZ + WX)),
                   FVector(2.0 * (XZ + WY), 2.0 * (YZ - WX), 1.0 - 2.0 * (XX + YY)), FVector::ZeroVector);
}

bool FQuat::Equals(const FQuat& Q, const double Tolerance) const
{
    const auto Near = [Tolerance](const double A, const double B)
    {
        return FMath::Abs(A - B) <= Tolerance;
    };
    // A quaternion and its negation describe the same rotation, so either sign matches. The sign
    // must agree across all four components, hence two whole comparisons.
    return (Near(X, Q.X) && Near(Y, Q.Y) && Near(Z, Q.Z) && Near(W, Q.W)) ||
           (Near(X, -Q.X) && Near(Y, -Q.Y) && Near(Z, -Q.Z) && Near(W, -Q.W));
}
