/*
 * Fixes the conventions of FQuat: a product applies its right operand first, products and
 * rotations don't normalise, and a quaternion and its negation count as one rotation. The first
 * tests work on two quarter turns whose results can be written down by hand. The later ones
 * convert between axis and angle, rotator, quaternion and matrix, and check that the routes agree,
 * with one table of rotators shared by the round trips.
 */
#include "Math/Quat.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Sine and cosine of 45 degrees, the half angle that a quaternion stores for a quarter turn.
const double S = std::sqrt(0.5);
// A quarter turn about Z and one about X.
const FQuat QuarterZ(0, 0, S, S);
const FQuat QuarterX(S, 0, 0, S);

TEST(QuatProduct, AppliesTheRightOperandFirst)
{
    // Every component is S * S plus exact zeros, so the product is bit-exact.
    const double H = S * S;
    EXPECT_EQ(QuarterZ * QuarterX, FQuat(H, H, H, H));
    // Swapping the operands reverses only the cross product of the vector parts, which here is the
    // Y component.
    EXPECT_EQ(QuarterX * QuarterZ, FQuat(H, -H, H, H));
    EXPECT_DOUBLE_EQ((QuarterZ * QuarterX).X, 0.5);

    // X first sends Y to Z, then Z leaves Z alone.
    const FVector Moved = (QuarterZ * QuarterX).RotateVector(FVector::RightVector);
    EXPECT_TRUE(
        VectorsNear(Moved, QuarterZ.RotateVector(QuarterX.RotateVector(FVector::RightVector)), 1e-15));
    EXPECT_TRUE(VectorsNear(Moved, FVector::UpVector, 1e-15));
}

TEST(QuatProduct, NothingIsNormalised)
{
    const FQuat Long = QuarterZ * 2.0;
    const FQuat Product = Long * QuarterX;
    EXPECT_DOUBLE_EQ(Product.Size(), 2.0 * QuarterX.Size());
    // A conjugate times its own quaternion is the squared length, 2 * 2 = 4, so QuarterX comes
    // back four times as long.
    EXPECT_TRUE(QuatsNear(Long.Conjugate() * Product, QuarterX * 4.0, 1e-15));
    EXPECT_EQ(Long.Conjugate(), FQuat(0, 0, -2.0 * S, 2.0 * S));
}

TEST(QuatProduct, IdentityLeavesComponentsAsTheyAre)
{
    const FQuat Odd(0.1, -0.2, 0.3, 7.0);
    EXPECT_EQ(FQuat::Identity * Odd, Odd);
    EXPECT_EQ(Odd * FQuat::Identity, Odd);
    EXPECT_EQ(FQuat(), FQuat::Identity);
}

TEST(QuatRotateVector, AppliesTheFormulaToNonUnitQuaternions)
{
    // t = 2 (u x v) = (0, 2, 0); v + w t = (1, 2, 0); u x t = (-2, 0, 0).
    EXPECT_EQ(FQuat(0, 0, 1, 1).RotateVector(FVector(1, 0, 0)), FVector(-1, 2, 0));
    // A pure scalar has no vector part and leaves every vector alone.
    EXPECT_EQ(FQuat(0, 0, 0, 2).RotateVector(FVector(1, 2, 3)), FVector(1, 2, 3));
}

TEST(QuatRotateVector, UnrotateUndoesAUnitRotation)
{
    const FQuat Q = FRotator(20, -70, 130).Quaternion();
    const FVector V(3, -4, 5);
    EXPECT_TRUE(VectorsNear(Q.UnrotateVector(Q.RotateVector(V)), V, 1e-13));
    EXPECT_TRUE(VectorsNear(QuarterZ.RotateVector(FVector::ForwardVector), FVector::RightVector, 1e-15));
}

TEST(QuatNormalize, ScalesToUnitLengthOrFallsBackToIdentity)
{
    // The length is 5, and 3 times the double nearest 1/5 gives 0.6000000000000001.
    EXPECT_EQ(FQuat(0, 0, 3, 4).GetNormalized(), FQuat(0, 0, 0.6000000000000001, 0.8));
    // A squared length of 1e-10 is treated like zero: the result is the identity, not a unit turn
    // about Z.
    EXPECT_EQ(FQuat(0, 0, 1e-5, 0).GetNormalized(), FQuat::Identity);
    EXPECT_EQ(FQuat(0, 0, 0, 0).GetNormalized(), FQuat::Identity);

    FQuat InPlace(1, 1, 1, 1);
    InPlace.Normalize();
    EXPECT_EQ(InPlace, FQuat(0.5, 0.5, 0.5, 0.5));
}

// Yaw keeps its sign as an angle about Z, while pitch and roll are negative turns about Y and X.
TEST(QuatAxisAngle, MatchesTheRotatorsAxes)
{
    EXPECT_TRUE(QuatsNear(FQuat(FVector::UpVector, PI / 2), FRotator(0, 90, 0).Quaternion(), 1e-15));
    // Positive pitch lifts the nose, a negative turn about Y.
    EXPECT_TRUE(QuatsNear(FQuat(FVector::RightVector, -PI / 4), FRotator(45, 0, 0).Quaternion(), 1e-15));
    EXPECT_TRUE(QuatsNear(FQuat(FVector::ForwardVector, -PI / 3), FRotator(0, 0, 60).Quaternion(), 1e-15));
}

TEST(QuatAxisAngle, RotatorAppliesRollThenPitchThenYaw)
{
    const FQuat Yaw(FVector::UpVector, 40.0 * (PI / 180.0));
    const FQuat Pitch(FVector::RightVector, -25.0 * (PI / 180.0));
    const FQuat Roll(FVector::ForwardVector, -70.0 * (PI / 180.0));
    EXPECT_TRUE(QuatsNear(FRotator(25, 40, 70).Quaternion(), Yaw * Pitch * Roll, 1e-15));
}

TEST(QuatEquals, TreatsTheNegationAsTheSameRotation)
{
    EXPECT_TRUE(QuarterZ.Equals(QuarterZ * -1.0, 0.0));
    EXPECT_FALSE(QuarterZ.Equals(QuarterX, 0.1));
    // Z matches as it stands and W only after negation, so neither sign fits the whole quaternion,
    // and X differs by S in both cases. Comparing absolute values per component would miss the
    // mixed signs.
    EXPECT_FALSE(QuarterZ.Equals(FQuat(S, 0, S, -S), 0.1));
}

class QuatRoundTripTest : public ::testing::TestWithParam<FRotator>
{
};

// Needs rows with a pitch short of straight up or down; there yaw and roll merge and the original
// three angles can't be recovered. The row with pitch 89 is still far enough away.
TEST_P(QuatRoundTripTest, RotatorQuatRotator)
{
    const FRotator Rotation = GetParam();
    const FRotator Back = Rotation.Quaternion().Rotator();
    EXPECT_TRUE(Back.Equals(Rotation, 1e-9)) << ::testing::PrintToString(Back);
}

// The matrix of a quaternion and of its negation is the same, so the sign can't survive the trip;
// QuatsNear accepts either.
TEST_P(QuatRoundTripTest, QuatMatrixQuat)
{
    const FQuat Q = GetParam().Quaternion();
    EXPECT_TRUE(QuatsNear(FQuat(Q.ToMatrix()), Q, 1e-14));
}

TEST_P(QuatRoundTripTest, MatrixRowsAreTheRotatedAxes)
{
    const FQuat Q = GetParam().Quaternion();
    const FMatrix M = Q.ToMatrix();
    EXPECT_TRUE(VectorsNear(M.GetScaledAxis(EAxis::X), Q.RotateVector(FVector::ForwardVector), 1e-15));
    EXPECT_TRUE(VectorsNear(M.GetScaledAxis(EAxis::Y), Q.RotateVector(FVector::RightVector), 1e-15));
    EXPECT_TRUE(VectorsNear(M.GetScaledAxis(EAxis::Z), Q.RotateVector(FVector::UpVector), 1e-15));
    EXPECT_EQ(M.GetOrigin(), FVector::ZeroVector);
}

// Half turns about each axis take each branch of the matrix-to-quaternion conversion.
INSTANTIATE_TEST_SUITE_P(Cases, QuatRoundTripTest,
                         ::testing::Values(FRotator(0, 0, 0), FRotator(0, 90, 0), FRotator(30, 0, 0),
                                           FRotator(0, 0, 45), FRotator(10, -20, 30),
                                           FRotator(-60, 135, -150), FRotator(89, 45, 10),
                                           FRotator(0, 180, 0), FRotator(0, 0, 180), FRotator(0, 90, 180),
                                           FRotator(-45, -179.5, 179.5)));

// At a pitch of 90 or -90, yaw and roll turn about the same line and only their combined turn is
// left. Rotator reports it as yaw with a roll of exactly zero, so the test compares the rotation
// and not the angles.
TEST(QuatRotator, StraightUpPutsTheWholeTurnIntoYaw)
{
    for (const FRotator Rotation : {FRotator(90, 30, 20), FRotator(-90, -50, 15), FRotator(89.99, 10, 0)})
    {
        const FQuat Q = Rotation.Quaternion();
        const FRotator Back = Q.Rotator();
        EXPECT_EQ(Back.Roll, 0.0);
        EXPECT_EQ(FMath::Abs(Back.Pitch), 90.0);
        // The row with 89.99 is snapped to 90. Half of those 0.01 degrees is about 9e-5 radians,
        // which the tolerance of 1e-3 has to cover.
        EXPECT_TRUE(QuatsNear(Back.Quaternion(), Q, 1e-3)) << ::testing::PrintToString(Back);
    }
}

// Without three usable axes there is no rotation to read, so the conversion falls back to the
// identity.
TEST(QuatFromMatrix, DegenerateAxisGivesIdentity)
{
    FMatrix Flat = FMatrix::Identity;
    Flat.SetAxis(EAxis::Y, FVector::ZeroVector);
    EXPECT_EQ(FQuat(Flat), FQuat::Identity);
    EXPECT_EQ(FQuat(FMatrix()), FQuat::Identity);
}
} // namespace
