/*
 * Fixes the row-vector convention of FMatrix: in A * B the left operand applies first, the reverse
 * of a quaternion product, and the axes are rows that scaling acts on one at a time. The origin
 * moves positions but not vectors, and removing the scale leaves it alone.
 */
#include "Math/Matrix.h"
#include "Math/Quat.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

namespace
{
FMatrix Translation(const FVector& T)
{
    FMatrix M = FMatrix::Identity;
    M.SetOrigin(T);
    return M;
}

TEST(MatrixProduct, LeftOperandAppliesFirst)
{
    const FMatrix Turn = FRotator(0, 90, 0).Quaternion().ToMatrix();
    const FMatrix Move = Translation(FVector(10, 0, 0));
    const FVector P(1, 0, 0);
    // Turn, then move: (0, 1, 0) + (10, 0, 0).
    EXPECT_TRUE(VectorsNear((Turn * Move).TransformPosition(P), FVector(10, 1, 0), 1e-15));
    // Move, then turn: (11, 0, 0) turned to (0, 11, 0).
    EXPECT_TRUE(VectorsNear((Move * Turn).TransformPosition(P), FVector(0, 11, 0), 1e-14));
    EXPECT_EQ(FMatrix::Identity * Turn, Turn);
    EXPECT_EQ(Turn * FMatrix::Identity, Turn);
}

TEST(MatrixTransform, VectorsIgnoreTheOrigin)
{
    const FMatrix Move = Translation(FVector(1, 2, 3));
    EXPECT_EQ(Move.TransformVector(FVector(4, 5, 6)), FVector(4, 5, 6));
    EXPECT_EQ(Move.TransformPosition(FVector(4, 5, 6)), FVector(5, 7, 9));
}

TEST(MatrixRemoveScaling, UnitScalesAxesAndKeepsDegenerateOnes)
{
    // The X row has length 5; 3 times the double nearest 1/5 is 0.6000000000000001, which the
    // exact comparison expects. The Z row has a squared length of 1e-10, too small to divide by,
    // and must come back unchanged.
    FMatrix M(FVector(3, 0, 4), FVector(0, -2, 0), FVector(0, 0, 1e-5), FVector(7, 8, 9));
    M.RemoveScaling();
    EXPECT_EQ(M.GetScaledAxis(EAxis::X), FVector(0.6000000000000001, 0, 0.8));
    EXPECT_EQ(M.GetScaledAxis(EAxis::Y), FVector(0, -1, 0));
    EXPECT_EQ(M.GetScaledAxis(EAxis::Z), FVector(0, 0, 1e-5));
    EXPECT_EQ(M.GetOrigin(), FVector(7, 8, 9));
}

TEST(MatrixScaleAxes, ScalesEachRowByItsComponent)
{
    FMatrix M = FMatrix::Identity;
    M.ScaleAxes(FVector(2, -3, 0));
    EXPECT_EQ(M, FMatrix(FVector(2, 0, 0), FVector(0, -3, 0), FVector(0, 0, 0), FVector::ZeroVector));
}
} // namespace
