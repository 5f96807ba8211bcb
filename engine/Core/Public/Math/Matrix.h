#pragma once

#include "Math/Axis.h"
#include "Math/MathUtility.h"
#include "Math/Vector.h"

#include <type_traits>

// A 4x4 double matrix in the row-vector convention: a point p maps as the row (p, 1) times M,
// so rows 0 to 2 are the images of the X, Y and Z axes and row 3 is the origin (translation).
// A * B applies A first, then B.
struct FMatrix
{
    double M[4][4];

    // All zero.
    constexpr FMatrix() : M{} {}
    // Rows X, Y, Z and the origin W; the last column is (0, 0, 0, 1).
    constexpr FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW)
        : M{{InX.X, InX.Y, InX.Z, 0.0},
            {InY.X, InY.Y, InY.Z, 0.0},
            {InZ.X, InZ.Y, InZ.Z, 0.0},
            {InW.X, InW.Y, InW.Z, 1.0}}
    {
    }

    static const FMatrix Identity;

    FMatrix operator*(const FMatrix& Other) const;
    bool operator==(const FMatrix& Other) const;
    bool operator!=(const FMatrix& Other) const { return !(*this == Other); }
    bool Equals(const FMatrix& Other, double Tolerance = KINDA_SMALL_NUMBER) const;

    // (V, 1) * M: the point moved by the whole matrix.
    FVector TransformPosition(const FVector& V) const;
    // (V, 0) * M: the direction, without the translation.
    FVector TransformVector(const FVector& V) const;

    FVector GetOrigin() const { return FVector(M[3][0], M[3][1], M[3][2]); }
    void SetOrigin(const FVector& Origin);

    // The axis row with its scale.
    FVector GetScaledAxis(EAxis Axis) const;
    void SetAxis(EAxis Axis, const FVector& Value);
    // Multiplies the X, Y and Z axis rows by Scale.X, Scale.Y and Scale.Z.
    void ScaleAxes(const FVector& Scale);

    // Scales each axis row to unit length; a row whose squared length is at or below Tolerance
    // is left as it is. The origin is untouched.
    void RemoveScaling(double Tolerance = SMALL_NUMBER);
};

inline constexpr FMatrix FMatrix::Identity(FVector(1.0, 0.0, 0.0), FVector(0.0, 1.0, 0.0),
                                           FVector(0.0, 0.0, 1.0), FVector(0.0, 0.0, 0.0));

static_assert(std::is_trivially_copyable_v<FMatrix>);
