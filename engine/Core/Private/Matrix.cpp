/*
 * Implements 4x4 matrices that act on row vectors: rows 0 to 2 hold the transformed X, Y and Z
 * axes, and row 3 holds the origin. Scaling and its removal read and write whole axis rows through
 * GetScaledAxis and SetAxis, so they leave the origin and the fourth column alone.
 */
#include "Math/Matrix.h"

#include <cmath>

namespace
{
int32 RowOf(const EAxis Axis)
{
    switch (Axis)
    {
    case EAxis::X:
        return 0;
    case EAxis::Y:
        return 1;
    default:
        return 2;
    }
}
} // namespace

// With row vectors the left operand applies first: transforming by A * B means A, then B.
FMatrix FMatrix::operator*(const FMatrix& Other) const
{
    FMatrix Result;
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            Result.M[Row][Col] = M[Row][0] * Other.M[0][Col] + M[Row][1] * Other.M[1][Col] +
                                 M[Row][2] * Other.M[2][Col] + M[Row][3] * Other.M[3][Col];
        }
    }
    return Result;
}

bool FMatrix::operator==(const FMatrix& Other) const
{
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            if (M[Row][Col] != Other.M[Row][Col])
            {
                return false;
            }
        }
    }
    return true;
}

bool FMatrix::Equals(const FMatrix& Other, const double Tolerance) const
{
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            // Written as a negated <= so that a NaN difference counts as unequal.
            if (!(FMath::Abs(M[Row][Col] - Other.M[Row][Col]) <= Tolerance))
            {
                return false;
            }
        }
    }
    return true;
}

FVector FMatrix::TransformPosition(const FVector& V) const
{
    // Only positions pick up the origin; directions go through TransformVector alone and ignore
    // translation.
    return TransformVector(V) + GetOrigin();
}

FVector FMatrix::TransformVector(const FVector& V) const
{
    return FVector(V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0],
                   V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1],
                   V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2]);
}

void FMatrix::SetOrigin(const FVector& Origin)
{
    M[3][0] = Origin.X;
    M[3][1] = Origin.Y;
    M[3][2] = Origin.Z;
}

FVector FMatrix::GetScaledAxis(const EAxis Axis) const
{
    const int32 Row = RowOf(Axis);
    return FVector(M[Row][0], M[Row][1], M[Row][2]);
}

void FMatrix::SetAxis(const EAxis Axis, const FVector& Value)
{
    const int32 Row = RowOf(Axis);
    M[Row][0] = Value.X;
    M[Row][1] = Value.Y;
    M[Row][2] = Value.Z;
}

// Each factor multiplies a whole row, so it acts along the matrix's own axis, before the rotation.
// A negative factor flips that axis.
void FMatrix::ScaleAxes(const FVector& Scale)
{
    SetAxis(EAxis::X, GetScaledAxis(EAxis::X) * Scale.X);
    SetAxis(EAxis::Y, GetScaledAxis(EAxis::Y) * Scale.Y);
    SetAxis(EAxis::Z, GetScaledAxis(EAxis::Z) * Scale.Z);
}

void FMatrix::RemoveScaling(const double Tolerance)
{
    for (const EAxis Axis : AllAxes)
    {
        const FVector Row = GetScaledAxis(Axis);
        const double SquareSum = Row.SizeSquared();
        // Tolerance is compared with the squared length. A shorter row stays unchanged, which
        // avoids dividing by zero; (0, 3, 4) has the sum 25 and becomes (0, 0.6, 0.8).
        if (SquareSum > Tolerance)
        {
            SetAxis(Axis, Row * (1.0 / std::sqrt(SquareSum)));
        }
    }
}
