/*
 * Checks how transforms compose, map points, invert and carry rotations, using hand-picked
 * operands with known results. The parameterised test takes pairs C and A from two suites, one
 * with positive and one with negative scales, and requires C * A to act as C followed by A. The
 * remaining tests pin down what a point comparison within a tolerance would miss: exact formulas,
 * the limit for tiny scales, and what is kept when a product cannot be represented. Where the
 * expected value comes from the same arithmetic the comparison is exact; elsewhere a small
 * tolerance absorbs rounding.
 */
#include "Math/Transform.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The origin shows the translation alone, the three unit points show each axis of the linear part,
// and the last two mix all axes with both signs.
const FVector Points[] = {FVector(0, 0, 0), FVector(1, 0, 0),  FVector(0, 1, 0),
                          FVector(0, 0, 1), FVector(3, -4, 5), FVector(-10, 20, -30)};

// One composition to try: C is applied to a point first, A second.
struct FProductCase
{
    // Also serves as the suffix of the test's name, so it must be unique within its suite and use
    // only letters, digits and underscores.
    const char* Name;
    FTransform C;
    FTransform A;
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const FProductCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TransformProductTest : public ::testing::TestWithParam<FProductCase>
{
};

TEST_P(TransformProductTest, MapsPointsAsCThenA)
{
    const FProductCase& Case = GetParam();
    // The left operand acts first, the reverse of the quaternion order, where the same composition
    // is A.Rotation * C.Rotation.
    const FTransform Product = Case.C * Case.A;
    for (const FVector& P : Points)
    {
        EXPECT_TRUE(VectorsNear(Product.TransformPosition(P),
                                Case.A.TransformPosition(Case.C.TransformPosition(P)), 1e-12))
            << "point " << ::testing::PrintToString(P);
    }
    // Scales multiply per component, signs included, so the result can be compared exactly even
    // for mirrored operands.
    EXPECT_EQ(Product.Scale3D, Case.C.Scale3D * Case.A.Scale3D);
    EXPECT_NEAR(Product.Rotation.Size(), 1.0, 1e-15);
}

// A composition fits one transform when A's scale is uniform or C does not rotate.
INSTANTIATE_TEST_SUITE_P(
    PositiveScale, TransformProductTest,
    ::testing::Values(
        FProductCase{"RotationsOnly", FTransform(FRotator(10, 20, 30)), FTransform(FRotator(-40, 50, 60))},
        FProductCase{"UniformOuterScale",
                     FTransform(FRotator(15, -30, 45).Quaternion(), FVector(1, 2, 3), FVector(1, 2, 3)),
                     FTransform(FRotator(0, 90, 0).Quaternion(), FVector(-5, 0, 7), FVector(2.5))},
        FProductCase{"UnrotatedInner", FTransform(FQuat::Identity, FVector(4, -2, 1), FVector(0.5, 2, 3)),
                     FTransform(FRotator(30, 60, -90).Quaternion(), FVector(1, 1, 1), FVector(3, 1, 0.25))}),
    [](const ::testing::TestParamInfo<FProductCase>& Info) { return std::string(Info.param.Name); });

// These mirrored pairs still fit one transform. In the first two A's scale is uniform, 2 or -2,
// and so commutes with any rotation; in the third C has no rotation for A's uneven scale to
// disturb.
INSTANTIATE_TEST_SUITE_P(
    NegativeScale, TransformProductTest,
    ::testing::Values(
        FProductCase{"MirroredInner",
                     FTransform(FRotator(15, -30, 45).Quaternion(), FVector(1, 2, 3), FVector(-1, 2, 3)),
                     FTransform(FRotator(0, 90, 0).Quaternion(), FVector(-5, 0, 7), FVector(2))},
        FProductCase{"MirroredOuter",
                     FTransform(FRotator(15, -30, 45).Quaternion(), FVector(1, 2, 3), FVector(1, 2, 3)),
                     FTransform(FRotator(-20, 10, 5).Quaternion(), FVector(0, 4, 0), FVector(-2))},
        FProductCase{"BothMirrored", FTransform(FQuat::Identity, FVector(4, -2, 1), FVector(-0.5, 2, -3)),
                     FTransform(FRotator(30, 60, -90).Quaternion(), FVector(1, 1, 1), FVector(3, -1, 0.25))}),
    [](const ::testing::TestParamInfo<FProductCase>& Info) { return std::string(Info.param.Name); });

TEST(TransformProduct, PositiveScaleUsesTheQuaternionFormulasExactly)
{
    // The squared lengths of the two rotations are 0.95 and 0.91, so a hidden normalising step
    // would show up in the exact comparisons below.
    const FTransform C(FQuat(0.1, 0.2, 0.3, 0.9), FVector(1, 2, 3), FVector(2, 3, 4));
    const FTransform A(FQuat(-0.4, 0.5, 0.1, 0.7), FVector(-3, 5, 8), FVector(0.5, 1.5, 2));
    const FTransform Product = C * A;
    // Rotations not of unit length are used as they are.
    EXPECT_EQ(Product.Rotation, A.Rotation * C.Rotation);
    // C's origin goes through A's scale, rotation and translation in that order; the expected
    // scale is (1, 4.5, 8).
    EXPECT_EQ(Product.Translation, A.Rotation.RotateVector(A.Scale3D * C.Translation) + A.Translation);
    EXPECT_EQ(Product.Scale3D, C.Scale3D * A.Scale3D);
}

TEST(TransformProduct, NegativeScaleKeepsTheMatrixOriginWhenNotRepresentable)
{
    // A non-uniform mirror after a turn shears; rotation and scale are then only approximate,
    // but the origin and the scale are still the product's.
    const FTransform C(FRotator(0, 45, 0).Quaternion(), FVector(1, 2, 3), FVector(1));
    // The scale (-1, 2, 3) is uneven and acts after C's 45 degree turn, which is what makes the
    // axes skew.
    const FTransform A(FRotator(10, 0, 0).Quaternion(), FVector(-1, 0, 2), FVector(-1, 2, 3));
    const FTransform Product = C * A;
    // The origin must be where A sends C's origin. That holds whatever happens to the axes, so the
    // tolerance can stay tight.
    EXPECT_TRUE(VectorsNear(Product.Translation, A.TransformPosition(C.Translation), 1e-14));
    EXPECT_EQ(Product.Scale3D, FVector(-1, 2, 3));
    EXPECT_NEAR(Product.Rotation.Size(), 1.0, 1e-15);
}

TEST(TransformProduct, IdentityOnEitherSideChangesNothing)
{
    const FTransform T(FRotator(10, 20, 30).Quaternion(), FVector(1, 2, 3), FVector(2, 3, 4));
    EXPECT_TRUE((T * FTransform::Identity).Equals(T, 1e-15));
    EXPECT_TRUE((FTransform::Identity * T).Equals(T, 1e-15));
}

TEST(TransformPosition, ScalesThenRotatesThenTranslates)
{
    const FTransform T(FRotator(0, 90, 0).Quaternion(), FVector(10, 20, 30), FVector(2, 3, 4));
    // Scaling gives (2, 3, 4), the quarter turn about Z gives (-3, 2, 4), and adding the
    // translation gives (7, 22, 34). Any other order of the steps ends elsewhere.
    EXPECT_TRUE(VectorsNear(T.TransformPosition(FVector(1, 1, 1)), FVector(7, 22, 34), 1e-14));
    EXPECT_EQ(FTransform().TransformPosition(FVector(1, 2, 3)), FVector(1, 2, 3));
    EXPECT_EQ(FTransform(), FTransform::Identity);
}

TEST(TransformRotator, ComesFromTheRotation)
{
    const FRotator Rotation(12, -34, 56);
    // The angles go through a quaternion and back, hence the tolerance. All are well below 90
    // degrees in size, away from the poses that several rotators can describe.
    EXPECT_TRUE(FTransform(Rotation).Rotator().Equals(Rotation, 1e-12));
    EXPECT_EQ(FTransform(Rotation).Translation, FVector::ZeroVector);
    EXPECT_EQ(FTransform(Rotation).Scale3D, FVector::OneVector);
}

TEST(TransformInverse, SafeReciprocalDropsTinyScales)
{
    // 1e-8f widened is the threshold itself; the double 1e-8 lies just above it.
    const FTransform T(FQuat::Identity, FVector::ZeroVector, FVector(0.0, double(SMALL_NUMBER), 1e-8));
    // The scales 0 and SMALL_NUMBER both yield a reciprocal of 0, so those axes collapse to 0,
    // while 1e-8 is still inverted.
    const FVector Back = T.InverseTransformPosition(FVector(1, 1, 1));
    EXPECT_EQ(Back, FVector(0, 0, 1.0 / 1e-8));
    EXPECT_EQ(FTransform::GetSafeScaleReciprocal(FVector(-2, 4, -1e-9)), FVector(-0.5, 0.25, 0));
}

TEST(TransformInverse, UndoesTransformPositionForAUnitRotation)
{
    // The round trip needs a unit rotation and no scale component near zero. The negative X scale
    // is no obstacle, since its reciprocal keeps the sign.
    const FTransform T(FRotator(20, 30, 40).Quaternion(), FVector(5, -6, 7), FVector(-2, 0.5, 3));
    for (const FVector& P : Points)
    {
        EXPECT_TRUE(VectorsNear(T.InverseTransformPosition(T.TransformPosition(P)), P, 1e-13));
    }
}

TEST(TransformRotation, LeavesTranslationAndScaleOut)
{
    const FQuat Q(0.5, 0.5, 0.5, 0.5);
    // The rotation has length 2, and translation and scale are far from neutral, so a result that
    // took in either of them would not match.
    const FTransform T(FQuat(0, 0, 2, 0), FVector(9, 9, 9), FVector(-3));
    EXPECT_EQ(T.TransformRotation(Q), FQuat(0, 0, 2, 0) * Q);
    // The conjugate times the rotation is its squared length, 4, so going there and back yields 4
    // Q instead of Q. All values are powers of two or zero, which makes the comparison exact.
    EXPECT_EQ(T.InverseTransformRotation(T.TransformRotation(Q)), Q * 4.0);
}
} // namespace
