/*
 * Holds FMath::FInterpTo, Clamp and RoundToInt to exact results, so that a change in precision, in
 * a threshold or in the order of the comparisons shows up. The tables give each branch or edge a
 * row of its own. The worked examples instead feed each result back in as the next Current, the
 * way a per-tick update does, and so also catch rounding that builds up.
 */
#include "Math/MathUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct FInterpCase
{
    const char* Name;
    double Current;
    double Target;
    double DeltaTime;
    double InterpSpeed;
    double Expected;
};

class FInterpToTest : public ::testing::TestWithParam<FInterpCase>
{
};

TEST_P(FInterpToTest, MatchesTheThreeBranches)
{
    const FInterpCase& Case = GetParam();
    EXPECT_EQ(FMath::FInterpTo(Case.Current, Case.Target, Case.DeltaTime, Case.InterpSpeed), Case.Expected);
}

// The step is the distance times DeltaTime * InterpSpeed, with that fraction held to 0..1.
// StepsByTheFraction has 0.1 * 2 = 0.2 and goes from 10 to 12; SlowFrameClampsToOne has 1 * 5 = 5,
// cut to 1, and lands on 20 where the raw fraction would give 60. Each row's name becomes part of
// the test's name, so it must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FInterpToTest,
    ::testing::Values(FInterpCase{"ZeroSpeedJumps", 10.0, 20.0, 0.1, 0.0, 20.0},
                      FInterpCase{"NegativeSpeedJumps", 10.0, 20.0, 0.1, -3.0, 20.0},
                      // 9.9e-5 squared is below the single-precision 1e-8.
                      FInterpCase{"TinyDistanceSnaps", 0.0, 9.9e-5, 0.01, 1.0, 9.9e-5},
                      // Squared, this lies between 1e-8f (9.99999993922529e-9) and the double 1e-8:
                      // only the single-precision threshold lets it move.
                      FInterpCase{"ThresholdIsTheFloatConstant", 0.0, 0.99999999985e-4, 0.5, 1.0,
                                  0.99999999985e-4 * 0.5},
                      FInterpCase{"StepsByTheFraction", 10.0, 20.0, 0.1, 2.0, 10.0 + 10.0 * (0.1 * 2.0)},
                      FInterpCase{"SlowFrameClampsToOne", 10.0, 20.0, 1.0, 5.0, 20.0},
                      FInterpCase{"NegativeDeltaClampsToZero", 10.0, 20.0, -1.0, 5.0, 10.0}),
    [](const ::testing::TestParamInfo<FInterpCase>& Info) { return std::string(Info.param.Name); });

// The lean update rounds every FInterpTo result to single precision; these figures come from its
// worked examples at 60 ticks per second.
constexpr float TickSeconds = 1.0f / 60.0f;

float FloatInterp(const float Current, const float Target, const float DeltaTime, const float Speed)
{
    return static_cast<float>(FMath::FInterpTo(Current, Target, DeltaTime, Speed));
}

TEST(FInterpToWorkedExamples, FirstSmoothingStepTowardATurn)
{
    EXPECT_EQ(FloatInterp(0.0f, -30.0f, TickSeconds, 5.24f), -2.6200001f);
}

// Each tick keeps 1 - 17.5 / 60 = 0.70833 of the pitch, and the rounded float is the start of the
// next tick.
TEST(FInterpToWorkedExamples, EaseBackToUpright)
{
    float Pitch = 10.0f;
    const float Expected[] = {7.083333f, 5.0173607f, 3.5539637f};
    for (const float Value : Expected)
    {
        Pitch = FloatInterp(Pitch, 0.0f, TickSeconds, 17.5f);
        EXPECT_EQ(Pitch, Value);
    }
}

// Ticks until the value lands exactly on Target, or -1 if it has not after 10000.
int TicksToReach(float Value, const float Target, const float Speed)
{
    for (int Ticks = 1; Ticks <= 10000; ++Ticks)
    {
        Value = FloatInterp(Value, Target, TickSeconds, Speed);
        // Exact equality can be reached because FInterpTo returns Target itself once the squared
        // distance is below its threshold; scaling the distance alone would only creep closer.
        if (Value == Target)
        {
            return Ticks;
        }
    }
    return -1;
}

// A tick keeps 1 - 5.24 / 60 = 0.91267 of the distance. From 30 it first falls below 1e-4 after
// 139 ticks, and the 140th snaps to zero.
TEST(FInterpToWorkedExamples, DecayLandsOnZeroOnceTheSquareIsTiny)
{
    EXPECT_EQ(TicksToReach(-30.0f, 0.0f, 5.24f), 140);
}

TEST(FInterpToWorkedExamples, FadeInLandsOnOne)
{
    EXPECT_EQ(FloatInterp(0.0f, 1.0f, TickSeconds, 1.0f), 0.016666668f);
    EXPECT_EQ(TicksToReach(0.0f, 1.0f, 1.0f), 549);
}

TEST(FMathClamp, TestsTheLowerBoundFirst)
{
    EXPECT_EQ(FMath::Clamp(-5.0f, -2.0f, 2.0f), -2.0f);
    EXPECT_EQ(FMath::Clamp(5.0f, -2.0f, 2.0f), 2.0f);
    EXPECT_EQ(FMath::Clamp(1.5f, -2.0f, 2.0f), 1.5f);
    // Bounds the wrong way round, as a negative limit gives them.
    EXPECT_EQ(FMath::Clamp(0.0f, 2.0f, -2.0f), 2.0f);
    // 3 is not below the lower bound 2, so the upper bound is tested next and cuts it to -2; 0
    // stopped at the first test.
    EXPECT_EQ(FMath::Clamp(3.0f, 2.0f, -2.0f), -2.0f);
}

struct FRoundCase
{
    float Value;
    int32 Expected;
};

class FRoundToIntTest : public ::testing::TestWithParam<FRoundCase>
{
};

TEST_P(FRoundToIntTest, RoundsHalvesUp)
{
    EXPECT_EQ(FMath::RoundToInt(GetParam().Value), GetParam().Expected);
}

// Halves go towards positive infinity, so -2.5 gives -2 while 2.5 gives 3. A NaN and the too large
// 3e9 are expected as half the int32 minimum, -1073741824, not as a saturated value.
INSTANTIATE_TEST_SUITE_P(Cases, FRoundToIntTest,
                         ::testing::Values(FRoundCase{0.0f, 0}, FRoundCase{0.5f, 1}, FRoundCase{2.5f, 3},
                                           FRoundCase{3.5f, 4}, FRoundCase{2.49f, 2}, FRoundCase{10.4f, 10},
                                           FRoundCase{-2.5f, -2}, FRoundCase{-2.6f, -3},
                                           FRoundCase{std::numeric_limits<float>::quiet_NaN(),
                                                      std::numeric_limits<int32>::min() / 2},
                                           FRoundCase{3.0e9f, std::numeric_limits<int32>::min() / 2}));
} // namespace
