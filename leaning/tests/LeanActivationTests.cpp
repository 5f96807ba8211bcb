/*
 * Drives ToggleActivation in a test world and checks its effects: the value is stored, the lean
 * state is reset, and a switch-off starts a looping timer that eases the mesh's pitch to 0. The
 * timer runs at the world's frame time of the switch-off, so a test first has to tick a frame of
 * the wanted length. A step ends the timer when the pitch it starts from is within 0.1 of upright,
 * not when the pitch it leaves behind is. The last group sets LeanAngle by hand, without a world,
 * and checks the two getters that drop its sign.
 */
#include "LeaningWorldFixture.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

// An initialised, standing character whose mesh pitch is 10; yaw and roll that a float cannot
// hold, so that writing them back rounded would show.
class LeanActivation : public FLeaningWorldTest
{
protected:
    static constexpr double MeshYaw = -90.1;
    static constexpr double MeshRoll = 0.3;

    // DeltaSeconds becomes the world's frame time and so the rate of an ease-back timer started
    // next. The rotation is set last, because updates of a standing, active character would ease
    // the 10 degrees away before the test begins.
    void StartLeaning(const float DeltaSeconds)
    {
        StartPlay(DeltaSeconds);
        Stand();
        Mesh->SetRelativeRotation(FRotator(10.0, MeshYaw, MeshRoll));
    }
};

TEST_F(LeanActivation, EaseBackFromTenEndsOnThe52ndStep)
{
    StartLeaning(Frame60);
    Component->ToggleActivation(Inactive);
    EXPECT_EQ(Component->ComponentActivation, Inactive);
    ASSERT_TRUE(Component->DeactivationTimerHandle.IsValid());
    EXPECT_EQ(Timers().GetTimerRate(Component->DeactivationTimerHandle), Frame60);

    // Each step multiplies the pitch by 1 - dt * S, about 0.9127, in double.
    Tick(Frame60);
    // Compared exactly, so the expression follows the arithmetic of the step: the float speed is
    // widened to double before it is multiplied. Writing 5.24 instead of double(5.24f) would give
    // another number.
    EXPECT_EQ(MeshPitch(), 10.0 + -10.0 * (double(Frame60) * double(5.24f)));

    int Steps = 1;
    // The bound of 100 keeps a timer that never ends from hanging the test; the count below then
    // fails instead.
    while (Component->DeactivationTimerHandle.IsValid() && Steps < 100)
    {
        Tick(Frame60);
        ++Steps;
    }
    // The pitch is about 0.104 after step 50 and 0.095 after step 51, so step 52 is the first to
    // start within 0.1. It still eases once more, to 0.086, and then clears the timer.
    EXPECT_EQ(Steps, 52);
    EXPECT_NEAR(MeshPitch(), 0.086, 0.0005);
    EXPECT_EQ(Mesh->GetRelativeRotation().Yaw, MeshYaw) << "written back in double";
    EXPECT_EQ(Mesh->GetRelativeRotation().Roll, MeshRoll);
    EXPECT_FALSE(Timers().TimerExists(Component->DeactivationTimerHandle));
    // The remainder is not snapped to 0: the mesh keeps the last eased pitch.
    const double Left = MeshPitch();
    Tick(Frame60, 5);
    EXPECT_EQ(MeshPitch(), Left) << "inactive updates leave the mesh alone";
}

// One way for a single step to cover the whole distance. Speed goes into
// LeanInterpolationSpeed[0], and FrameTime is both the length of the ticks and the timer's rate.
struct FEaseBackEndCase
{
    const char* Name;
    float FrameTime;
    float Speed;
    double StartPitch = 10.0;
    // Named in test listings by its case name.
    friend void PrintTo(const FEaseBackEndCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class LeanEaseBackEnd : public LeanActivation, public ::testing::WithParamInterface<FEaseBackEndCase>
{
};

// The first step starts from StartPitch, too far from upright to end the timer although it lands
// on 0. The second starts from 0 and ends it.
TEST_P(LeanEaseBackEnd, FirstStepLandsUprightAndTheSecondEndsIt)
{
    StartLeaning(GetParam().FrameTime);
    Component->LeanInterpolationSpeed[0] = GetParam().Speed;
    Mesh->SetRelativeRotation(FRotator(GetParam().StartPitch, MeshYaw, MeshRoll));
    Component->ToggleActivation(Inactive);
    Tick(GetParam().FrameTime);
    EXPECT_EQ(MeshPitch(), 0.0);
    EXPECT_TRUE(Component->DeactivationTimerHandle.IsValid());
    Tick(GetParam().FrameTime);
    EXPECT_FALSE(Component->DeactivationTimerHandle.IsValid());
}

// SlowFrame reaches the target because 0.2 * 5.24 is 1.048, a fraction above 1 that is held at the
// full distance rather than overshooting.
INSTANTIATE_TEST_SUITE_P(Cases, LeanEaseBackEnd,
                         ::testing::Values(FEaseBackEndCase{"SlowFrame", 0.2f, 5.24f},
                                           FEaseBackEndCase{"SpeedZero", 1.f / 60.f, 0.f},
                                           FEaseBackEndCase{"NegativeSpeed", 1.f / 60.f, -1.f},
                                           FEaseBackEndCase{"NaNSpeed", 1.f / 60.f,
                                                            std::numeric_limits<float>::quiet_NaN()},
                                           // A speed that is not above 0 lands upright without
                                           // interpolating, so even an infinite pitch does.
                                           FEaseBackEndCase{"NaNSpeedInfinitePitch", 1.f / 60.f,
                                                            std::numeric_limits<float>::quiet_NaN(),
                                                            std::numeric_limits<double>::infinity()}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Covers the edge of the end test from the negative side: -0.1 already counts as within a tenth,
// yet the step still moves the pitch a little toward 0 before the timer goes.
TEST_F(LeanActivation, APitchWithinATenthGetsOneStepThatEndsTheTimer)
{
    StartLeaning(Frame60);
    Mesh->SetRelativeRotation(FRotator(-0.1, MeshYaw, MeshRoll));
    Component->ToggleActivation(Inactive);
    Tick(Frame60);
    EXPECT_FALSE(Component->DeactivationTimerHandle.IsValid());
    EXPECT_GT(MeshPitch(), -0.1);
    EXPECT_LT(MeshPitch(), 0.0);
}

TEST_F(LeanActivation, TwoSwitchOffsLeaveOneTimerAtTheSecondFrameTime)
{
    StartLeaning(Frame60);
    const int32 Before = Timers().GetNumTimers();
    Component->ToggleActivation(Inactive);
    // Changes the world's frame time, so that the rate read below tells the second timer from the
    // first.
    Tick(1.f / 30.f);
    // The first switch-off has already zeroed the lean, so a new value is planted to show that a
    // repeated Inactive resets again.
    Component->LeanAngle = 5.f;
    Component->ToggleActivation(Inactive);
    EXPECT_EQ(Timers().GetNumTimers(), Before + 1);
    EXPECT_EQ(Timers().GetTimerRate(Component->DeactivationTimerHandle), 1.f / 30.f);
    EXPECT_EQ(Component->LeanAngle, 0.f) << "reset by the second call too";
}

TEST_F(LeanActivation, SwitchingOnDuringTheEaseBackLeavesTheTimerRunning)
{
    StartLeaning(Frame60);
    Component->ToggleActivation(Inactive);
    // Three of the 52 steps that the timer alone needs from 10 degrees. The 60 frames after
    // switching on are therefore enough even without the help of the updates.
    Tick(Frame60, 3);
    Component->ToggleActivation(Active);
    EXPECT_EQ(Component->ComponentActivation, Active);
    EXPECT_TRUE(Component->DeactivationTimerHandle.IsValid());
    // Standing: the update eases toward upright too, so the timer ends sooner, by its own test.
    Tick(Frame60, 60);
    EXPECT_FALSE(Component->DeactivationTimerHandle.IsValid());
}

TEST_F(LeanActivation, SwitchingResetsTheLeanAndTheGettersReadZeroWhileTheMeshStillLeans)
{
    StartPlay();
    MoveAt(FVector(600.0, 0.0, 0.0));
    Controller->SetControlRotation(FRotator(0.0, 40.0, 0.0));
    // Turns 3.5 degrees a frame, 210 degrees per second at 60 frames, which is a scaled turn input
    // of 30. The yaw ends at 105, 65 degrees away from the control yaw of 40, so both angles are
    // nonzero before the switch.
    for (int Frame = 1; Frame <= 30; ++Frame)
    {
        SetYaw(3.5 * Frame);
        Tick(Frame60);
    }
    ASSERT_NE(Component->LeanAngle, 0.f);
    ASSERT_GT(Component->GetPreciseLeanAngle(), 0.f);
    const int32 Overall = Component->GetOverallAngle();
    const float OverallPrecise = Component->GetOverallAnglePrecise();
    const double Pitch = MeshPitch();

    Component->ToggleActivation(Inactive);
    EXPECT_EQ(Component->GetLeanAngle(), 0);
    EXPECT_EQ(Component->GetPreciseLeanAngle(), 0.f);
    // The reset covers the lean only; the overall angles keep what the last update stored.
    EXPECT_EQ(Component->GetOverallAngle(), Overall);
    EXPECT_EQ(Component->GetOverallAnglePrecise(), OverallPrecise);
    // The switch itself does not write to the mesh. The pitch first changes when the timer's first
    // step runs in a later frame.
    EXPECT_EQ(MeshPitch(), Pitch);
    EXPECT_EQ(Component->LeanFadeAlpha, 0.f);
    EXPECT_EQ(Component->SmoothedTurnInput, 0.f);
    // The two rotations are reset differently: the previous one to zero, the current one to the
    // rotation the actor has now, 30 * 3.5 = 105 degrees of yaw.
    EXPECT_EQ(Component->PreviousActorRotation, FRotator::ZeroRotator);
    EXPECT_EQ(Component->CurrentActorRotation, FRotator(0.0, 105.0, 0.0));

    // Switching on also resets: the lean fades in again from zero.
    Component->ToggleActivation(Active);
    Tick(Frame60);
    // One frame of 1/60 s raises the weight from 0 by 1/60, which shows that the fade restarted
    // instead of going on from its earlier value.
    EXPECT_EQ(Component->LeanFadeAlpha, 0.016666668f);
}

TEST_F(LeanActivation, AByteNamingNoEnumeratorIsStoredAndCountsAsActive)
{
    StartPlay();
    // Only the exact value Inactive starts the ease-back and stops the leaning, so 7 takes the
    // same path as Active.
    Component->ToggleActivation(TEnumAsByte<Activation>(uint8(7)));
    EXPECT_EQ(Component->ComponentActivation.GetIntValue(), 7);
    EXPECT_FALSE(Component->DeactivationTimerHandle.IsValid());
    MoveAt(FVector(600.0, 0.0, 0.0));
    Tick(Frame60);
    EXPECT_EQ(Component->LeanFadeAlpha, 0.016666668f) << "leaning";
}

TEST_F(LeanActivation, NoFrameTimeAtTheSwitchOffStartsNoTimer)
{
    // Begins play without ticking a frame, so the world's frame time is still 0 and there is no
    // usable rate for the timer.
    World->BeginPlay();
    Component->ToggleActivation(Inactive);
    EXPECT_FALSE(Component->DeactivationTimerHandle.IsValid());
    EXPECT_EQ(Component->ComponentActivation, Inactive);
}

TEST_F(LeanActivation, StepsBeforeInitialisationWaitForTheMesh)
{
    Mesh->SetRelativeRotation(FRotator(10.0, 0.0, 0.0));
    World->BeginPlay();
    // Gives the world a frame time of 0.004 s for the timer's rate, while the set-up timer of 0.01
    // s is still pending.
    Tick(0.004f);
    Component->ToggleActivation(Inactive);
    // Due at 0.008 s: OwnerMesh is not set yet, so the step leaves the mesh alone and goes on.
    Tick(0.004f);
    EXPECT_EQ(MeshPitch(), 10.0);
    EXPECT_TRUE(Component->DeactivationTimerHandle.IsValid());
    // At 0.012 s the set-up timer (due at 0.01) runs first, then the step eases.
    Tick(0.004f);
    EXPECT_TRUE(Component->bLeanInitialized);
    EXPECT_LT(MeshPitch(), 10.0);
}

// With no owning character there is nothing to ease, so the timer ends at once instead of looping
// forever. This differs from a missing mesh or speed entry, where it keeps waiting.
TEST_F(LeanActivation, OnAnActorThatIsNotACharacterTheFirstStepEndsTheTimer)
{
    AActor* Prop = World->SpawnActor<AActor>(AActor::StaticClass(), FName("Prop"));
    ULeaningComponentBase* Leaning = AddLeaning(Prop);
    World->BeginPlay();
    // Longer than the 0.01 s set-up delay, so a component that could be initialised would be by
    // now. It also uses up the one-shot timer of the fixture's own component, which the final
    // count of 0 relies on.
    Tick(Frame60);
    // Planted so that a reset reading a rotation from the owner would show; without a character
    // the member stays as it is.
    Leaning->CurrentActorRotation = FRotator(1.0, 2.0, 3.0);
    Leaning->ToggleActivation(Inactive);
    EXPECT_EQ(Leaning->CurrentActorRotation, FRotator(1.0, 2.0, 3.0));
    EXPECT_TRUE(Leaning->DeactivationTimerHandle.IsValid());
    Tick(Frame60);
    EXPECT_FALSE(Leaning->DeactivationTimerHandle.IsValid());
    EXPECT_EQ(World->GetTimerManager().GetNumTimers(), 0);
}

TEST_F(LeanActivation, MissingMeshOrEntryLeavesTheTimerGoingOn)
{
    StartLeaning(Frame60);
    // With no entry [0] there is no speed to ease with: the step must neither read past the array
    // nor fall back to landing upright, as it does for a speed of 0.
    Component->LeanInterpolationSpeed.Empty();
    Component->ToggleActivation(Inactive);
    Tick(Frame60, 3);
    EXPECT_EQ(MeshPitch(), 10.0);
    EXPECT_TRUE(Component->DeactivationTimerHandle.IsValid());

    Component->LeanInterpolationSpeed.Add(5.24f);
    // The frames before the collection meet a mesh that is destroyed but still in memory, those
    // after it a mesh that is gone. The weak pointer has to read as null in both states.
    Mesh->DestroyComponent();
    Tick(Frame60, 3);
    CollectGarbage();
    Tick(Frame60, 3);
    EXPECT_TRUE(Component->DeactivationTimerHandle.IsValid());
}

// An object created outside a world has no timer manager and no frame time. Both setters must
// still store their values and skip only the timer.
TEST(LeanActivationWithoutWorld, StoresAndResetsButStartsNoTimer)
{
    ULeaningComponentBase* Leaning = NewObject<ULeaningComponentBase>();
    Leaning->LeanAngle = 3.f;
    Leaning->ToggleActivation(Inactive);
    EXPECT_EQ(Leaning->ComponentActivation, Inactive);
    EXPECT_FALSE(Leaning->DeactivationTimerHandle.IsValid());
    EXPECT_EQ(Leaning->LeanAngle, 0.f);
    Leaning->SetNewLeanIntensity(SmoothParams{true, 4.f}, 8.f);
    EXPECT_EQ(Leaning->IntensityTarget, 8.0);
    EXPECT_FALSE(Leaning->IntensityTimerHandle.IsValid());
    // Flags the object so that the collection removes it here and it does not outlive the test.
    Leaning->MarkAsGarbage();
    CollectGarbage();
}

struct FLeanAngleCase
{
    const char* Name;
    float LeanAngle;
    int32 Rounded;
    float Precise;
    // Named in test listings by its case name.
    friend void PrintTo(const FLeanAngleCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class LeanAngleGetters : public ::testing::TestWithParam<FLeanAngleCase>
{
};

// Nearest integer of |LeanAngle| with exact halves rounded up; NaN and values past the int32 range
// read as -1073741824.
TEST_P(LeanAngleGetters, RoundHalvesUpAndDropTheSign)
{
    ULeaningComponentBase* Leaning = NewObject<ULeaningComponentBase>();
    Leaning->LeanAngle = GetParam().LeanAngle;
    EXPECT_EQ(Leaning->GetLeanAngle(), GetParam().Rounded);
    const float Precise = Leaning->GetPreciseLeanAngle();
    // NaN does not compare equal to itself, so this case needs its own check.
    if (std::isnan(GetParam().Precise))
    {
        EXPECT_TRUE(std::isnan(Precise));
    }
    else
    {
        EXPECT_EQ(Precise, GetParam().Precise);
    }
    // Needed besides the comparison, because -0 equals 0 there: only the sign bit shows that the
    // sign of a negative zero was dropped.
    EXPECT_FALSE(std::signbit(Precise));
    Leaning->MarkAsGarbage();
    CollectGarbage();
}

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Two results are easily changed by another way of rounding. 0.49999997, one float step below a
// half, gives 1, where adding 0.5 in double and truncating would give 0. 1073741760 is the largest
// float below 2^30; from 2^30 on the result is -2^30, although 2^30 itself would fit an int32.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeanAngleGetters,
    ::testing::Values(FLeanAngleCase{"MinusTwoAndAHalf", -2.5f, 3, 2.5f},
                      FLeanAngleCase{"ThreeAndAHalf", 3.5f, 4, 3.5f},
                      FLeanAngleCase{"Point49", 0.49f, 0, 0.49f},
                      FLeanAngleCase{"LargestFloatBelowAHalf", 0.49999997f, 1, 0.49999997f},
                      FLeanAngleCase{"AHalf", 0.5f, 1, 0.5f}, FLeanAngleCase{"OneAndAHalf", 1.5f, 2, 1.5f},
                      FLeanAngleCase{"TwoPoint49", -2.49f, 2, 2.49f},
                      FLeanAngleCase{"MinusZero", -0.f, 0, 0.f},
                      FLeanAngleCase{"LargestInRange", 1073741760.f, 1073741760, 1073741760.f},
                      FLeanAngleCase{"PastTheRange", 1073741824.f, -1073741824, 1073741824.f},
                      FLeanAngleCase{"Infinite", -Inf, -1073741824, Inf},
                      FLeanAngleCase{"NotANumber", NaN, -1073741824, NaN}),
    [](const auto& Info) { return std::string(Info.param.Name); });
