/*
 * Tests FRotator's arithmetic in degrees and the directions it stands for. The angle tables
 * compare exactly and concentrate on the wrap at 180, where normalising, differences and equality
 * must agree that 180 and -180 are the same heading. The direction table is used twice, once
 * against known vectors and once against the quaternion of the same rotation, so that the two ways
 * of finding the forward axis can't drift apart.
 */
#include "Math/Quat.h"
#include "Math/Rotator.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct FAxisCase
{
    double Angle;
    double Expected;
};

class NormalizeAxisTest : public ::testing::TestWithParam<FAxisCase>
{
};

TEST_P(NormalizeAxisTest, ReducesToHalfOpenRange)
{
    EXPECT_EQ(FRotator::NormalizeAxis(GetParam().Angle), GetParam().Expected);
}

// The range is open at -180 and closed at 180, so -180 and -540 both give 180. 181 loses a full
// turn and gives -179; -1080.25 gains three and gives -0.25.
INSTANTIATE_TEST_SUITE_P(Cases, NormalizeAxisTest,
                         ::testing::Values(FAxisCase{0.0, 0.0}, FAxisCase{180.0, 180.0},
                                           FAxisCase{-180.0, 180.0}, FAxisCase{540.0, 180.0},
                                           FAxisCase{-540.0, 180.0}, FAxisCase{181.0, -179.0},
                                           FAxisCase{-181.0, 179.0}, FAxisCase{359.0, -1.0},
                                           FAxisCase{360.0, 0.0}, FAxisCase{-0.5, -0.5},
                                           FAxisCase{720.5, 0.5}, FAxisCase{-1080.25, -0.25},
                                           // 360 - 1e-20 rounds to 360, which then wraps to 0.
                                           FAxisCase{-1e-20, 0.0}));

TEST(NormalizeAxis, PassesNaNThrough)
{
    EXPECT_TRUE(std::isnan(FRotator::NormalizeAxis(std::numeric_limits<double>::quiet_NaN())));
    // An infinite angle has no remainder after whole turns, so it gives NaN as well.
    EXPECT_TRUE(std::isnan(FRotator::NormalizeAxis(std::numeric_limits<double>::infinity())));
}

struct FDeltaCase
{
    FRotator A;
    FRotator B;
    FRotator Expected;
};

class NormalizedDeltaRotatorTest : public ::testing::TestWithParam<FDeltaCase>
{
};

TEST_P(NormalizedDeltaRotatorTest, IsShortestTurnPerAxis)
{
    EXPECT_EQ(FRotator::NormalizedDeltaRotator(GetParam().A, GetParam().B), GetParam().Expected);
}

// Expected is A - B, normalised on each axis: 179 - (-179) = 358 becomes -2, and a roll of -170 -
// 170 = -340 becomes 20. A half turn gives 180 in either order, since -180 is outside the range;
// swapping A and B therefore doesn't always negate the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizedDeltaRotatorTest,
    ::testing::Values(FDeltaCase{FRotator(0, 179, 0), FRotator(0, -179, 0), FRotator(0, -2, 0)},
                      FDeltaCase{FRotator(0, -179, 0), FRotator(0, 179, 0), FRotator(0, 2, 0)},
                      FDeltaCase{FRotator(0, 180, 0), FRotator(0, 0, 0), FRotator(0, 180, 0)},
                      FDeltaCase{FRotator(0, 0, 0), FRotator(0, 180, 0), FRotator(0, 180, 0)},
                      FDeltaCase{FRotator(0, -90, 0), FRotator(0, 90, 0), FRotator(0, 180, 0)},
                      FDeltaCase{FRotator(10, 3.5, -170), FRotator(-10, 0, 170), FRotator(20, 3.5, 20)}));

TEST(RotatorEquals, ComparesAcrossTheWrap)
{
    // The plain difference is 359.9999, which wraps to -0.0001 and just fits the tolerance.
    EXPECT_TRUE(FRotator(0, 179.99995, 0).Equals(FRotator(0, -179.99995, 0), 1e-4));
    EXPECT_TRUE(FRotator(360, -360, 720).Equals(FRotator::ZeroRotator, 0.0));
    EXPECT_FALSE(FRotator(0, 0, 0.0002).Equals(FRotator::ZeroRotator, 1e-4));
    // Comparisons with NaN are false, so this holds only if Equals asks whether each difference is
    // within the tolerance, not whether one exceeds it.
    EXPECT_FALSE(FRotator(std::numeric_limits<double>::quiet_NaN(), 0, 0).Equals(FRotator::ZeroRotator, 1.0));
}

struct FDirectionCase
{
    FRotator Rotation;
    FVector Expected;
};

class RotatorVectorTest : public ::testing::TestWithParam<FDirectionCase>
{
};

TEST_P(RotatorVectorTest, IsTheForwardDirection)
{
    const FDirectionCase& Case = GetParam();
    EXPECT_TRUE(VectorsNear(Case.Rotation.Vector(), Case.Expected, 1e-15));
}

TEST_P(RotatorVectorTest, AgreesWithTheQuaternion)
{
    const FRotator& Rotation = GetParam().Rotation;
    EXPECT_TRUE(
        VectorsNear(Rotation.Quaternion().RotateVector(FVector::ForwardVector), Rotation.Vector(), 1e-15));
}

const double Half = std::sqrt(0.5);

// In the last row the horizontal length is cos(-30) = sqrt(0.75); a yaw of 180 points it along -X,
// and sin(-30) gives the height of -0.5. The sine of 180 degrees in doubles is about 1e-16 and not
// zero, which is why the vectors are compared with a tolerance.
INSTANTIATE_TEST_SUITE_P(Cases, RotatorVectorTest,
                         ::testing::Values(FDirectionCase{FRotator(0, 0, 0), FVector(1, 0, 0)},
                                           FDirectionCase{FRotator(0, 90, 0), FVector(0, 1, 0)},
                                           FDirectionCase{FRotator(0, -90, 0), FVector(0, -1, 0)},
                                           FDirectionCase{FRotator(90, 0, 0), FVector(0, 0, 1)},
                                           FDirectionCase{FRotator(45, 0, 0), FVector(Half, 0, Half)},
                                           // Roll does not move the forward axis.
                                           FDirectionCase{FRotator(0, 45, 77), FVector(Half, Half, 0)},
                                           FDirectionCase{FRotator(-30, 180, 0),
                                                          FVector(-std::sqrt(0.75), 0, -0.5)}));

// Exact equality ties Vector to this conversion factor and to these products; another way of
// reaching radians could differ in the last bit and still pass the table above. The roll of 5 must
// not enter the result.
TEST(RotatorVector, UsesDegreesTimesPiOver180)
{
    // Bit-exact against the standard library on the same radians.
    const FRotator Rotation(33.3, -123.4, 5.0);
    const double P = 33.3 * (PI / 180.0);
    const double Y = -123.4 * (PI / 180.0);
    EXPECT_EQ(Rotation.Vector(), FVector(std::cos(P) * std::cos(Y), std::cos(P) * std::sin(Y), std::sin(P)));
}

// Seen along the forward axis, a roll of 90 takes +Y to -Z, the negative turn about X.
TEST(RotatorQuaternion, PositiveRollTurnsTheRightAxisDown)
{
    const FVector Right = FRotator(0, 0, 90).Quaternion().RotateVector(FVector::RightVector);
    EXPECT_TRUE(VectorsNear(Right, FVector(0, 0, -1), 1e-15));
}
} // namespace
