/*
 * Checks four functions that apply a transform, or its inverse, to a position or a rotation, plus
 * the scale reciprocal that the inverse position relies on. Hand-worked cases come first and fix
 * the order of operations, the lack of normalising and the threshold below which a scale counts as
 * zero. Seeded random transforms then test the round trip and compare each result with the
 * engine's own method. Exact equality is used wherever the arithmetic allows it, and a tolerance
 * only where rounding gets in the way.
 */
#include "TVKScratchBPFuncLibTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>

namespace
{
using Lib = FTVKScratchBPFuncLibTestAccess;

// Sine and cosine of 45 degrees, the half angle of a quarter turn, so (0, 0, RootHalf, RootHalf)
// turns by 90 degrees about z.
const double RootHalf = std::sqrt(0.5);

TEST(TVKScratchTransformFunctions, IdentityLeavesVectorAndNonUnitQuatUnchanged)
{
    // Large, negative and fractional parts together, since the comparisons below accept no
    // rounding at all.
    const FVector V(1.25, -7.5, 3.0e6);
    const FQuat Q(1.0, -2.0, 3.0, 4.0);
    EXPECT_EQ(Lib::TransformPosition(FTransform::Identity, V), V);
    EXPECT_EQ(Lib::InverseTransformPosition(FTransform::Identity, V), V);
    EXPECT_EQ(Lib::TransformRotation(FTransform::Identity, Q), Q);
    EXPECT_EQ(Lib::InverseTransformRotation(FTransform::Identity, Q), Q);
}

TEST(TVKScratchTransformFunctions, TransformRotationPutsTheTransformRotationOnTheLeft)
{
    // A quarter turn about z applied after a quarter turn about x. Every component is one product
    // of two sqrt(1/2), so the result is exact: (0.5, 0.5, 0.5, 0.5) up to that one rounding,
    // where Q * R would give (0.5, -0.5, 0.5, 0.5).
    const FTransform Transform(FQuat(0.0, 0.0, RootHalf, RootHalf), FVector(5.0, 6.0, 7.0),
                               FVector(2.0, 3.0, 4.0));
    const FQuat Q(RootHalf, 0.0, 0.0, RootHalf);
    // Computed from the rounded root instead of written as 0.5, so that the exact comparison sees
    // the same rounding as the product.
    const double Half = RootHalf * RootHalf;
    EXPECT_EQ(Lib::TransformRotation(Transform, Q), FQuat(Half, Half, Half, Half));
    EXPECT_NEAR(Half, 0.5, 1e-15);
}

TEST(TVKScratchTransformFunctions, NothingIsNormalised)
{
    // |R| = 2 and every product is of small integers, so the results are exact.
    const FTransform Transform(FQuat(1.0, 1.0, 1.0, 1.0), FVector(9.0, 9.0, 9.0), FVector(0.5, 0.5, 0.5));
    const FQuat Q(1.0, -2.0, 3.0, 4.0);

    const FQuat Forward = Lib::TransformRotation(Transform, Q);
    // Lengths multiply: Q has squared length 1 + 4 + 9 + 16 = 30, and the product (10, 0, 4, 2)
    // has 120.
    EXPECT_EQ(Forward.SizeSquared(), 4.0 * Q.SizeSquared());
    // The inverse multiplies by the conjugate and does not divide by |R| squared, so the round
    // trip gives 4 * Q, not Q.
    EXPECT_EQ(Lib::InverseTransformRotation(Transform, Forward), FQuat(4.0, -8.0, 12.0, 16.0));
}

TEST(TVKScratchTransformFunctions, RotationFunctionsReadOnlyTheRotation)
{
    const FQuat R(0.1, -0.7, 0.3, 0.6);
    const FQuat Q(-0.4, 0.2, 0.9, -0.1);
    const FTransform Plain(R, FVector::ZeroVector, FVector::OneVector);
    // The zero and tiny scales would upset a result that touched the scale, and the negative one
    // would show up as a flipped sign.
    const FTransform Scaled(R, FVector(1e5, -3.0, 2.0), FVector(0.0, -4.0, 1e-12));
    EXPECT_EQ(Lib::TransformRotation(Plain, Q), Lib::TransformRotation(Scaled, Q));
    EXPECT_EQ(Lib::InverseTransformRotation(Plain, Q), Lib::InverseTransformRotation(Scaled, Q));
}

struct FReciprocalCase
{
    // Also becomes the suffix of the test name, so it has to be unique and made of letters and
    // digits.
    const char* Label;
    double Scale;
    // 1 / Scale, or 0 when the magnitude of Scale is at or below the threshold.
    double Expected;
};

void PrintTo(const FReciprocalCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class TVKScratchSafeReciprocal : public testing::TestWithParam<FReciprocalCase>
{
};

TEST_P(TVKScratchSafeReciprocal, InverseTransformPositionUsesIt)
{
    const FReciprocalCase& Case = GetParam();
    EXPECT_EQ(Lib::SafeScaleReciprocal(Case.Scale), Case.Expected);

    // The scale on each axis in turn, the other two 1, so each component is 3 times the reciprocal.
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
        FVector Scale(1.0, 1.0, 1.0);
        (Axis == 0 ? Scale.X : Axis == 1 ? Scale.Y : Scale.Z) = Case.Scale;
        const FVector Result = Lib::InverseTransformPosition(
            FTransform(FQuat::Identity, FVector::ZeroVector, Scale), FVector(3.0));
        const double Component = Axis == 0 ? Result.X : Axis == 1 ? Result.Y : Result.Z;
        // Exact because both sides round the reciprocal first and then multiply by 3; dividing 3
        // by the scale directly could differ in the last bit.
        EXPECT_EQ(Component, 3.0 * Case.Expected) << "axis " << Axis;
    }
}

// The threshold is single-precision 1e-8 widened to double: 9.99999993922529e-9 is at it (0),
// the double 1e-8 just above it (divides).
INSTANTIATE_TEST_SUITE_P(
    Thresholds, TVKScratchSafeReciprocal,
    testing::Values(FReciprocalCase{"Zero", 0.0, 0.0}, FReciprocalCase{"NegativeZero", -0.0, 0.0},
                    FReciprocalCase{"AtThreshold", 9.99999993922529e-9, 0.0},
                    FReciprocalCase{"AtNegativeThreshold", -9.99999993922529e-9, 0.0},
                    FReciprocalCase{"DoubleOneE8", 1e-8, 1.0 / 1e-8},
                    FReciprocalCase{"NegativeDoubleOneE8", -1e-8, -1.0 / 1e-8},
                    FReciprocalCase{"Negative", -4.0, -0.25}, FReciprocalCase{"Unit", 1.0, 1.0}),
    [](const testing::TestParamInfo<FReciprocalCase>& Info) { return std::string(Info.param.Label); });

TEST(TVKScratchTransformFunctions, ThresholdIsSinglePrecisionOneE8)
{
    // Ties the decimal literal used in the table above to the widened float, so those rows sit
    // exactly on the boundary.
    EXPECT_EQ(static_cast<double>(1e-8f), 9.99999993922529e-9);
    EXPECT_GT(1e-8, 9.99999993922529e-9);
    // The very next double above the threshold must already divide, which leaves no gap between
    // the two branches.
    EXPECT_EQ(Lib::SafeScaleReciprocal(std::nextafter(9.99999993922529e-9, 1.0)),
              1.0 / std::nextafter(9.99999993922529e-9, 1.0));
}

TEST(TVKScratchTransformFunctions, TransformPositionScalesRotatesThenTranslates)
{
    // Scale (2, 3, 4), a quarter turn about z (x -> y), then translate.
    const FTransform Transform(FQuat(0.0, 0.0, RootHalf, RootHalf), FVector(10.0, 20.0, 30.0),
                               FVector(2.0, 3.0, 4.0));
    // (1, 1, 1) scales to (2, 3, 4), turns to (-3, 2, 4) and moves to (7, 22, 34). Rotating before
    // scaling would end at (8, 23, 34).
    const FVector Moved = Lib::TransformPosition(Transform, FVector(1.0, 1.0, 1.0));
    EXPECT_TRUE(Moved.Equals(FVector(10.0 - 3.0, 20.0 + 2.0, 30.0 + 4.0), 1e-12))
        << Moved.X << " " << Moved.Y;

    // A zero scale collapses its axis instead of dividing.
    const FTransform Flat(FQuat::Identity, FVector::ZeroVector, FVector(0.0, 1.0, 1.0));
    EXPECT_EQ(Lib::TransformPosition(Flat, FVector(5.0, 6.0, 7.0)), FVector(0.0, 6.0, 7.0));
}

// Random transforms: the inverse undoes the forward, and the library's functions give the very
// bits of the engine's transform operations.
class TVKScratchRandomTransforms : public testing::Test
{
protected:
    // The same seed may give other values with another standard library, so tests should compare
    // results with each other and not with recorded numbers.
    static FTransform RandomTransform(std::mt19937_64& Random, bool bUnitRotation)
    {
        std::uniform_real_distribution<double> Unit(-1.0, 1.0);
        // The lower bound keeps each scale far above the reciprocal threshold; a scale cut to 0
        // there could not be undone.
        std::uniform_real_distribution<double> Magnitude(0.05, 20.0);
        const auto Signed = [&]
        {
            return Unit(Random) < 0.0 ? -Magnitude(Random) : Magnitude(Random);
        };
        FQuat R(Unit(Random), Unit(Random), Unit(Random), Unit(Random));
        if (bUnitRotation)
        {
            R.Normalize();
        }
        return FTransform(R, FVector(Signed() * 10.0, Signed() * 10.0, Signed() * 10.0),
                          FVector(Signed(), Signed(), Signed()));
    }
};

TEST_F(TVKScratchRandomTransforms, InverseUndoesForwardForUnitRotations)
{
    std::mt19937_64 Random(8);
    for (int32 Iteration = 0; Iteration < 200; ++Iteration)
    {
        // Unit rotations only, because a rotation of another length would leave its squared length
        // as a factor in the round trip.
        const FTransform Transform = RandomTransform(Random, true);
        const FVector V(Iteration * 0.37 - 20.0, 3.5 - Iteration * 0.11, Iteration * 1.7);
        const FVector Back = Lib::InverseTransformPosition(Transform, Lib::TransformPosition(Transform, V));
        // Looser than the rotation check, since dividing by a scale as small as 0.05 magnifies the
        // rounding left by the forward step.
        EXPECT_TRUE(Back.Equals(V, 1e-9)) << "iteration " << Iteration;

        const FQuat Q = FQuat(0.3, -0.2, Iteration * 0.01, 0.9).GetNormalized();
        const FQuat BackQ = Lib::InverseTransformRotation(Transform, Lib::TransformRotation(Transform, Q));
        EXPECT_TRUE(BackQ.Equals(Q, 1e-12)) << "iteration " << Iteration;
    }
}

TEST_F(TVKScratchRandomTransforms, BitForBitTheEngineFormulas)
{
    std::mt19937_64 Random(101);
    for (int32 Iteration = 0; Iteration < 200; ++Iteration)
    {
        // Even iterations use unit rotations and odd ones leave the length as drawn, so agreement
        // is also required where the inverse does not undo the forward.
        const FTransform Transform = RandomTransform(Random, Iteration % 2 == 0);
        const FVector V(Iteration * 0.37 - 20.0, 3.5 - Iteration * 0.11, Iteration * 1.7);
        const FQuat Q(0.3, -0.2, Iteration * 0.01, 0.9);
        // No tolerance here: regrouping the arithmetic into an algebraically equal form can change
        // the last bit and fail these checks.
        EXPECT_EQ(Lib::TransformPosition(Transform, V), Transform.TransformPosition(V));
        EXPECT_EQ(Lib::InverseTransformPosition(Transform, V), Transform.InverseTransformPosition(V));
        EXPECT_EQ(Lib::TransformRotation(Transform, Q), Transform.TransformRotation(Q));
        EXPECT_EQ(Lib::InverseTransformRotation(Transform, Q), Transform.InverseTransformRotation(Q));
    }
}
} // namespace
