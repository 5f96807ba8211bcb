/*
 * Checks the setters for lean intensity, lean limit and interpolation speeds. A smoothed set
 * stores a target and a speed and starts a looping timer at the world's current frame time; each
 * step then moves the value by the fraction speed * frame time, and the timer ends once a step
 * leaves it within 0.1 of the target. Frame times and speeds are mostly powers of two, so the
 * expected values are exact floats and can be compared without a tolerance.
 */
#include "LeaningWorldFixture.h"

#include <ostream>
#include <string>
#include <vector>

// Frames of 1/64 s: with a speed of 32 each smoothing step moves half the remaining distance.
class LeanTuning : public FLeaningWorldTest
{
protected:
    static constexpr float Frame64 = 1.f / 64.f;

    void SetUp() override
    {
        FLeaningWorldTest::SetUp();
        StartPlay(Frame64);
    }

    static SmoothParams Smoothed(const float Speed) { return SmoothParams{true, Speed}; }
};

// Selects the value, the timer handle and the setter together, so that one test body covers both
// tuning values.
enum class ETuned
{
    Intensity,
    Limit,
};

struct FSmoothingCase
{
    const char* Name;
    ETuned Tuned;
    float Start;
    float Target;
    float Speed;
    std::vector<float> Steps; // the value after each step; the timer is cleared by the last
    // Named in test listings by its case name.
    friend void PrintTo(const FSmoothingCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class LeanSmoothing : public LeanTuning, public ::testing::WithParamInterface<FSmoothingCase>
{
protected:
    // Returns a reference, because the test also writes the starting value through it.
    float& Value() const
    {
        return GetParam().Tuned == ETuned::Intensity ? Component->LeanIntensity
                                                     : Component->LeanLimit_inDegree;
    }
    const FTimerHandle& Handle() const
    {
        return GetParam().Tuned == ETuned::Intensity ? Component->IntensityTimerHandle
                                                     : Component->LimitTimerHandle;
    }
    void Set(const SmoothParams& Params, const float NewValue) const
    {
        if (GetParam().Tuned == ETuned::Intensity)
        {
            Component->SetNewLeanIntensity(Params, NewValue);
        }
        else
        {
            Component->SetNewLeanLimit(Params, NewValue);
        }
    }
};

TEST_P(LeanSmoothing, StepsOncePerFrameUntilWithinATenthOfTheTarget)
{
    const FSmoothingCase& Case = GetParam();
    Value() = Case.Start;
    Set(Smoothed(Case.Speed), Case.Target);
    // The setter only starts the timer; the first step comes with the next frame.
    EXPECT_EQ(Value(), Case.Start) << "unchanged until the first step";
    ASSERT_TRUE(Handle().IsValid());
    EXPECT_EQ(Timers().GetTimerRate(Handle()), Frame64) << "the frame time of the call";

    for (size_t Step = 0; Step < Case.Steps.size(); ++Step)
    {
        EXPECT_TRUE(Handle().IsValid()) << "before step " << Step + 1;
        Tick(Frame64);
        EXPECT_EQ(Value(), Case.Steps[Step]) << "after step " << Step + 1;
    }
    // The distance is tested after the step, unlike in the ease-back of the pitch: at 4.875 the
    // intensity is 0.125 from 5 and goes on, at 4.9375 it is 0.0625 away and stops.
    EXPECT_FALSE(Handle().IsValid());
    Tick(Frame64, 3);
    EXPECT_EQ(Value(), Case.Steps.back()) << "not snapped onto the target";
}

// The fraction is the speed over 64: 32 gives a half, 64 gives 1, and 1000 gives more than 15 but
// is held at the target. A speed of 0 or below lands on the target in one step rather than
// standing still or moving away.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeanSmoothing,
    ::testing::Values(
        FSmoothingCase{
            "IntensityTowardFive", ETuned::Intensity, 3.f, 5.f, 32.f, {4.f, 4.5f, 4.75f, 4.875f, 4.9375f}},
        FSmoothingCase{"LimitTowardTwenty",
                       ETuned::Limit,
                       35.f,
                       20.f,
                       32.f,
                       {27.5f, 23.75f, 21.875f, 20.9375f, 20.46875f, 20.234375f, 20.1171875f, 20.05859375f}},
        FSmoothingCase{"TargetWithinATenthStillSteps", ETuned::Intensity, 3.f, 3.0625f, 32.f, {3.03125f}},
        FSmoothingCase{"TargetEqualToValue", ETuned::Limit, 35.f, 35.f, 32.f, {35.f}},
        FSmoothingCase{"SpeedZeroLandsOnTarget", ETuned::Intensity, 3.f, 5.f, 0.f, {5.f}},
        FSmoothingCase{"NegativeSpeedLandsOnTarget", ETuned::Limit, 35.f, 20.f, -2.f, {20.f}},
        FSmoothingCase{"FullFractionLandsOnTarget", ETuned::Intensity, 3.f, 5.f, 64.f, {5.f}},
        FSmoothingCase{"FractionAboveOneLandsOnTarget", ETuned::Limit, 35.f, 20.f, 1000.f, {20.f}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(LeanTuning, ImmediateSetDuringASmoothingIsMovedOnTowardItsTarget)
{
    Component->SetNewLeanIntensity(Smoothed(32.f), 5.f);
    Tick(Frame64);
    EXPECT_EQ(Component->LeanIntensity, 4.f);
    // An immediate set writes the value only and leaves the running timer and its target of 5
    // alone. The next step therefore halves the distance from 10 to 5, giving 7.5.
    Component->SetNewLeanIntensity(SmoothParams{}, 10.f);
    EXPECT_EQ(Component->LeanIntensity, 10.f) << "visible at once";
    for (const float Expected : {7.5f, 6.25f, 5.625f, 5.3125f, 5.15625f, 5.078125f})
    {
        EXPECT_TRUE(Component->IntensityTimerHandle.IsValid());
        Tick(Frame64);
        EXPECT_EQ(Component->LeanIntensity, Expected);
    }
    EXPECT_FALSE(Component->IntensityTimerHandle.IsValid());
}

TEST_F(LeanTuning, ImmediateSetsChangeAtOnceAndStartNoTimer)
{
    const int32 Before = Timers().GetNumTimers();
    Component->SetNewLeanIntensity(SmoothParams{}, -7.f);
    // The speed of 100 has no effect while SmoothInterpolation is false.
    Component->SetNewLeanLimit(SmoothParams{false, 100.f}, 12.f);
    EXPECT_EQ(Component->LeanIntensity, -7.f);
    EXPECT_EQ(Component->LeanLimit_inDegree, 12.f);
    EXPECT_EQ(Timers().GetNumTimers(), Before);
    EXPECT_EQ(Component->IntensityTarget, 0.0) << "the smoothing members are untouched";
}

TEST_F(LeanTuning, ASecondSmoothedSetRestartsFromTheValueWithTheNewFrameTime)
{
    Component->SetNewLeanIntensity(Smoothed(32.f), 5.f);
    Tick(Frame64);
    EXPECT_EQ(Component->LeanIntensity, 4.f);
    // A shorter frame: the old timer is not due in it.
    Tick(1.f / 128.f);
    EXPECT_EQ(Component->LeanIntensity, 4.f);

    // The speed doubles as the frame time halves, so the fraction is still 64 / 128 = 1/2 and the
    // first new step goes from 4 to 3.5.
    Component->SetNewLeanIntensity(Smoothed(64.f), 3.f);
    EXPECT_EQ(Component->IntensityTarget, 3.0);
    EXPECT_EQ(Component->IntensityInterpSpeed, 64.0);
    EXPECT_EQ(Timers().GetTimerRate(Component->IntensityTimerHandle), 1.f / 128.f);
    EXPECT_EQ(Timers().GetNumTimers(), 1) << "replaced, not added";
    Tick(1.f / 128.f);
    EXPECT_EQ(Component->LeanIntensity, 3.5f);
}

TEST_F(LeanTuning, IntensityAndLimitSmoothOnSeparateTimers)
{
    Component->SetNewLeanIntensity(Smoothed(32.f), 5.f);
    Component->SetNewLeanLimit(Smoothed(32.f), 20.f);
    EXPECT_EQ(Timers().GetNumTimers(), 2);
    // Five steps finish the intensity, while the limit, starting 15 away from its target, needs
    // eight. One timer ending must not clear the other.
    Tick(Frame64, 5);
    EXPECT_EQ(Component->LeanIntensity, 4.9375f);
    EXPECT_FALSE(Component->IntensityTimerHandle.IsValid());
    EXPECT_TRUE(Component->LimitTimerHandle.IsValid());
    Tick(Frame64, 3);
    EXPECT_EQ(Component->LeanLimit_inDegree, 20.05859375f);
    EXPECT_FALSE(Component->LimitTimerHandle.IsValid());
}

TEST_F(LeanTuning, ALongFrameRunsSeveralStepsEachWithTheFullFrameTime)
{
    // Rate 1/64, speed 8; a frame of 4/64 runs four steps, each with a fraction of 8 * 4/64 = 1/2.
    Component->SetNewLeanIntensity(Smoothed(8.f), 5.f);
    Tick(4.f / 64.f);
    // The four steps give 4, 4.5, 4.75 and 4.875. The last is still 0.125 from the target, so the
    // timer remains.
    EXPECT_EQ(Component->LeanIntensity, 4.875f);
    EXPECT_TRUE(Component->IntensityTimerHandle.IsValid());
}

TEST_F(LeanTuning, NoFrameTimeAtTheSetStartsNoTimerAndStopsARunningOne)
{
    Component->SetNewLeanIntensity(Smoothed(32.f), 5.f);
    Tick(Frame64);
    EXPECT_EQ(Component->LeanIntensity, 4.f);
    // A frame of length 0 makes the world's frame time 0 without bringing the running timer any
    // closer to its next step.
    Tick(0.f);
    Component->SetNewLeanIntensity(Smoothed(32.f), 9.f);
    EXPECT_FALSE(Component->IntensityTimerHandle.IsValid());
    EXPECT_EQ(Component->IntensityTarget, 9.0) << "stored all the same";
    Tick(Frame64, 4);
    // Neither the old target of 5 nor the new one of 9 is approached: the old timer is gone and no
    // new one took its place.
    EXPECT_EQ(Component->LeanIntensity, 4.f);
}

// Uses the base fixture, since the set-up of LeanTuning already runs frames and would leave a
// frame time above 0.
TEST_F(FLeaningWorldTest, NoFrameTimeBeforeTheFirstFrameStartsNoSmoothing)
{
    World->BeginPlay();
    Component->SetNewLeanLimit(SmoothParams{true, 32.f}, 20.f);
    EXPECT_FALSE(Component->LimitTimerHandle.IsValid());
    EXPECT_EQ(Component->LimitTarget, 20.0);
    EXPECT_EQ(Component->LimitInterpSpeed, 32.0);
    Tick(1.f / 64.f, 4);
    EXPECT_EQ(Component->LeanLimit_inDegree, 35.f);
}

TEST_F(LeanTuning, ADestroyedComponentReceivesNoFurtherStep)
{
    Component->SetNewLeanIntensity(Smoothed(32.f), 5.f);
    Tick(Frame64);
    EXPECT_EQ(Component->LeanIntensity, 4.f);
    Component->DestroyComponent();
    Tick(Frame64, 2);
    // The component may still be read here, because destroying it only flags it until the
    // collection below. After that the pointer must not be used, and the last frames only show
    // that nothing calls into the freed object.
    EXPECT_EQ(Component->LeanIntensity, 4.f) << "flagged: its timer calls nothing";
    EXPECT_EQ(Timers().GetNumTimers(), 0) << "and is dropped";
    CollectGarbage();
    Tick(Frame64, 2);
}

TEST_F(LeanTuning, ASmoothingSetInATinyFrameMakesABoundedNumberOfStepsAFrame)
{
    // Set in a frame of 1e-30 s, the smoothing's timer owes about 1e28 steps in each frame of 1/64 s
    // and, at a speed of 2^-66 (about 1e-20), never gets near its target. Toward 2^127 each step
    // moves the limit by exactly 2^55 (the distance rounds to 2^127, the fraction is 2^-72), so the
    // limit counts the steps made.
    Tick(1e-30f);
    Component->SetNewLeanLimit(Smoothed(0x1p-66f), 0x1p127f);
    ASSERT_EQ(Timers().GetTimerRate(Component->LimitTimerHandle), 1e-30f);
    for (int32 Frame = 1; Frame <= 3; ++Frame)
    {
        Tick(Frame64);
        // The cap is 10000 steps a frame. Three frames make 30000 steps of 2^55, a multiple that a
        // float holds exactly, and the starting 35 is lost in rounding at the first step, so the
        // comparison can be exact.
        EXPECT_EQ(Component->LeanLimit_inDegree, float(Frame) * 10000.f * 0x1p55f) << "frame " << Frame;
    }
    EXPECT_TRUE(Component->LimitTimerHandle.IsValid());
}

struct FInterpolationCase
{
    const char* Name;
    // Keys are plain bytes, so that a case can also hold values that name no enumerator.
    std::vector<std::pair<uint8, float>> Entries;
    int32 ArrayLength;
    std::vector<float> Expected;
    // Named in test listings by its case name.
    friend void PrintTo(const FInterpolationCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class LeanInterpolationSetter : public FLeaningWorldTest,
                                public ::testing::WithParamInterface<FInterpolationCase>
{
};

TEST_P(LeanInterpolationSetter, OverwritesThePresentEntriesInPlace)
{
    const FInterpolationCase& Case = GetParam();
    // Starts from the defaults 5.24 and 17.5: a shorter length cuts entries off, a longer one
    // appends zeros.
    Component->LeanInterpolationSpeed.SetNum(Case.ArrayLength);
    TMap<TEnumAsByte<ELeanInterpolationName>, float> Speeds;
    for (const auto& [Key, Speed] : Case.Entries)
    {
        Speeds.Add(TEnumAsByte<ELeanInterpolationName>(Key), Speed);
    }
    const int32 TimersBefore = Timers().GetNumTimers();
    Component->SetNewLeanInterpolation(Speeds);
    EXPECT_EQ(std::vector<float>(Component->LeanInterpolationSpeed.begin(),
                                 Component->LeanInterpolationSpeed.end()),
              Case.Expected);
    // New speeds apply at once; this setter has no smoothing and so starts no timer.
    EXPECT_EQ(Timers().GetNumTimers(), TimersBefore);
}

// Zero and negative speeds are stored unchanged. A key whose index lies past the end of the array
// is dropped, so the setter does not grow a short or empty array.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeanInterpolationSetter,
    ::testing::Values(FInterpolationCase{"EmptyMap", {}, 2, {5.24f, 17.5f}},
                      FInterpolationCase{"OnlyTransition", {{1, 2.f}}, 2, {5.24f, 2.f}},
                      FInterpolationCase{"BothInAnyOrder", {{1, -3.f}, {0, 0.f}}, 2, {0.f, -3.f}},
                      FInterpolationCase{
                          "OtherKeysIgnored", {{2, 9.f}, {255, 8.f}, {0, 1.f}}, 2, {1.f, 17.5f}},
                      FInterpolationCase{"ShortArrayKeepsItsLength", {{0, 4.f}, {1, 6.f}}, 1, {4.f}},
                      FInterpolationCase{"EmptyArrayIgnoresEverything", {{0, 4.f}, {1, 6.f}}, 0, {}},
                      FInterpolationCase{"LongArrayKeepsTheRest", {{1, 6.f}}, 3, {5.24f, 6.f, 0.f}}),
    [](const auto& Info) { return std::string(Info.param.Name); });
