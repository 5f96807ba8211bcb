/*
 * Drives the component's per-frame update one world frame at a time and checks the numbers it
 * leaves, many of them to the exact float. While the character accelerates, the yaw change since
 * PreviousActorRotation becomes a turn input, which is smoothed into SmoothedTurnInput, divided by
 * the intensity with its sign turned, limited, scaled by LeanFadeAlpha and written to the mesh as
 * pitch. Without acceleration the pitch eases to upright instead. The smoothing, the fade and the
 * previous rotation carry over from one Tick to the next, so a case has to set tuning and yaw
 * before the Tick that is to use them.
 */
#include "LeaningWorldFixture.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

// Leaning at 60 frames per second above speed 100, with the state each case states.
class LeanUpdate : public FLeaningWorldTest
{
protected:
    void SetUp() override
    {
        FLeaningWorldTest::SetUp();
        StartPlay();
        // The movement starts after StartPlay, so no leaning frame has run when a case begins:
        // LeanFadeAlpha is still 0 and PreviousActorRotation still zero. The fade cases count
        // their frames from this point.
        MoveAt(FVector(600.0, 0.0, 0.0));
    }
};

TEST_F(LeanUpdate, WorkedExampleSteadyTurnOf3Point5DegreesPerFrame)
{
    // Default tuning, no overall angle, full fade, from SmoothedTurnInput 0.
    Component->AngleCalculation = Off;
    Component->LeanFadeAlpha = 1.f;
    double Yaw = 3.5;
    SetYaw(Yaw);
    Tick(Frame60);
    // At this frame time one degree of turn counts 60/7, so 0 - 3.5 gives a turn input of -30. One
    // smoothing step covers 5.24/60 = 0.08733 of the way there from 0, which is -2.62. Divided by
    // the intensity of 3 with the sign turned, that is a lean of 0.8733, and the full fade leaves
    // it as it is.
    EXPECT_EQ(Component->SmoothedTurnInput, -2.6200001f);
    EXPECT_EQ(Component->LeanAngle, 0.8733334f);
    EXPECT_EQ(MeshPitch(), double(0.8733334f));
    EXPECT_EQ(Component->PreviousActorRotation, FRotator(0.0, 3.5, 0.0));

    for (int Frame = 0; Frame < 400; ++Frame)
    {
        Yaw += 3.5;
        SetYaw(Yaw);
        Tick(Frame60);
    }
    // The same turn in each frame lets the smoothing settle on -30 and the lean on 30/3 = 10,
    // inside the limit of 35. The yaw grows past 180 several times on the way, so the steady value
    // also needs the yaw change to be reduced at each crossing.
    EXPECT_EQ(Component->SmoothedTurnInput, -30.0f);
    EXPECT_EQ(Component->LeanAngle, 10.0f);
    EXPECT_EQ(Component->LeanFadeAlpha, 1.f);
}

TEST_F(LeanUpdate, FadeInFromZeroFollowsTheWorldFrameTime)
{
    // No turn: only the fade moves.
    Tick(Frame60);
    // A step closes 1/60 of the gap that is left, so after n steps the gap is (59/60)^n: about
    // 0.502 after 41, 0.494 after 42 and 0.049 after 179. By step 548 it is about 0.0001, and the
    // next step lands on 1 exactly instead of creeping closer.
    EXPECT_EQ(Component->LeanFadeAlpha, 0.016666668f);
    Tick(Frame60, 40);
    EXPECT_LT(Component->LeanFadeAlpha, 0.5f) << "after 41";
    Tick(Frame60);
    EXPECT_GE(Component->LeanFadeAlpha, 0.5f) << "after 42";
    Tick(Frame60, 137);
    EXPECT_GE(Component->LeanFadeAlpha, 0.95f) << "after 179";
    Tick(Frame60, 369);
    EXPECT_LT(Component->LeanFadeAlpha, 1.f) << "after 548";
    Tick(Frame60);
    EXPECT_EQ(Component->LeanFadeAlpha, 1.f) << "after 549";
}

TEST_F(LeanUpdate, FadeFollowsTheWorldFrameTimeNotTheTickDelta)
{
    // The engine's tick entry with a delta other than the world's (1/60 s) of this frame.
    Component->TickComponent(0.5f, LEVELTICK_All, &Component->PrimaryComponentTick);
    // Had the step used the delta passed in, the fade would have gone to 0.5 at once. It moves by
    // 1/60, the frame time of the world.
    EXPECT_EQ(Component->LeanFadeAlpha, 0.016666668f);
}

TEST_F(LeanUpdate, StandingEasesThePitchToUprightAndKeepsTheLeanState)
{
    Stand();
    Component->LeanAngle = 4.f;
    Component->LeanFadeAlpha = 0.25f;
    Component->PreviousActorRotation = FRotator(0.0, 7.0, 0.0);
    Controller->SetControlRotation(FRotator(0.0, 90.0, 0.0));
    Mesh->SetRelativeRotation(FRotator(10.0, 0.0, 0.0));

    // A standing step removes 17.5/60 = 0.29167 of the pitch, the second interpolation speed times
    // the frame time: 10 x 0.70833 = 7.0833, then 5.0174, then 3.5540.
    const float Expected[] = {7.083333f, 5.0173607f, 3.5539637f};
    float Before = 10.f;
    for (const float Pitch : Expected)
    {
        Tick(Frame60);
        EXPECT_EQ(MeshPitch(), double(Pitch));
        // While standing, SmoothedTurnInput holds the mesh pitch read at the start of the step,
        // not a turn. A lean that starts afterwards therefore smooths on from that pitch.
        EXPECT_EQ(Component->SmoothedTurnInput, Before) << "the pitch before the step";
        Before = Pitch;
    }
    EXPECT_EQ(Component->LeanAngle, 4.f);
    EXPECT_EQ(Component->LeanFadeAlpha, 0.25f);
    EXPECT_EQ(Component->PreviousActorRotation, FRotator(0.0, 7.0, 0.0));
    EXPECT_GT(Component->OverallAnglePrecise, 89.f) << "still computed while standing";

    // 30 steps in all bring it to about 0.00032, where a step moves less than the mesh's 1e-4
    // tolerance: it stays there.
    Tick(Frame60, 27);
    // Step 30 still counts because it starts from about 0.00045 and moves 0.00013. The next one
    // would move 0.000094, which is under the tolerance, so the mesh keeps its old rotation and
    // the pitch never reaches 0.
    const double Settled = MeshPitch();
    EXPECT_NEAR(Settled, 0.00032, 0.00001);
    Tick(Frame60, 10);
    EXPECT_EQ(MeshPitch(), Settled);
}

TEST_F(LeanUpdate, AnAccelerationThatIsNotAbove0EasesToUpright)
{
    // Any comparison with NaN is false, so a test for "above 0" sends this frame to the standing
    // branch. A test written the other way round, for "0 or below", would let it lean.
    Movement->Acceleration = FVector(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0);
    Mesh->SetRelativeRotation(FRotator(10.0, 0.0, 0.0));
    Tick(Frame60);
    EXPECT_EQ(MeshPitch(), double(7.083333f));
}

TEST_F(LeanUpdate, AtSpeed100OrBelowTheLeanDecaysToExactlyZeroIn140Frames)
{
    // Off, so that the speed gate cannot be what holds the turn input at 0.
    Component->AngleCalculation = Off;
    MoveAt(FVector(0.0, 60.0, 80.0)); // a speed of 100, vertical part included
    Component->SmoothedTurnInput = -30.f;
    SetYaw(45.0);
    Tick(Frame60);
    EXPECT_EQ(Component->PreviousActorRotation, FRotator(0.0, 45.0, 0.0));
    // The new yaw of 45 is stored as the previous rotation but gives no turn: at this speed the
    // turn input is 0, and one step leaves 1 - 5.24/60 = 0.9126667 of the old value.
    EXPECT_NEAR(Component->SmoothedTurnInput, -30.f * 0.9126667f, 1e-5f);
    Tick(Frame60, 138);
    // After 139 steps about 0.00009 of the 30 is left. That gap is small enough for the next step
    // to land on 0 exactly, which is why the lean ends at a true zero and not at a tiny remainder.
    EXPECT_NE(Component->SmoothedTurnInput, 0.f) << "after 139";
    EXPECT_NE(Component->LeanAngle, 0.f);
    Tick(Frame60);
    EXPECT_EQ(Component->SmoothedTurnInput, 0.f) << "after 140";
    EXPECT_EQ(Component->LeanAngle, 0.f);
}

// One yaw change and the raw turn input it must give: previous minus current, reduced, times 60/7.
// From 179 to -179 the difference of 358 reduces to -2 and gives -17.142857. The two jumps of 180
// both give +1542.857, because the reduced range includes 180 but not -180.
struct FTurnCase
{
    const char* Name;
    double PreviousYaw;
    double CurrentYaw;
    float TurnInput;
    // Named in test listings by its case name.
    friend void PrintTo(const FTurnCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class LeanTurnInput : public LeanUpdate, public ::testing::WithParamInterface<FTurnCase>
{
};

// The turn is the yaw change reduced to (-180, 180]; an interpolation speed of 0 makes
// SmoothedTurnInput the raw turn input.
TEST_P(LeanTurnInput, YawChangeIsReducedAcrossPlusMinus180)
{
    Component->AngleCalculation = Off;
    SetYaw(GetParam().PreviousYaw);
    Tick(Frame60);
    // The first Tick was needed to store PreviousYaw as the previous rotation. Whatever it left in
    // SmoothedTurnInput no longer matters, since at speed 0 the next step takes the raw value
    // whole.
    Component->LeanInterpolationSpeed[0] = 0.f;
    SetYaw(GetParam().CurrentYaw);
    Tick(Frame60);
    EXPECT_EQ(Component->SmoothedTurnInput, GetParam().TurnInput);
}

INSTANTIATE_TEST_SUITE_P(Crossings, LeanTurnInput,
                         ::testing::Values(FTurnCase{"From179ToMinus179", 179.0, -179.0, -17.142857f},
                                           FTurnCase{"FromMinus179To179", -179.0, 179.0, 17.142857f},
                                           FTurnCase{"JumpOf180Up", 0.0, 180.0, 1542.857f},
                                           FTurnCase{"JumpOf180Down", 180.0, 0.0, 1542.857f}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(LeanUpdate, AJumpOf180IsClampedToTheLimitBeforeTheFade)
{
    Component->AngleCalculation = Off;
    Component->LeanFadeAlpha = 1.f;
    SetYaw(180.0);
    Tick(Frame60);
    // The raw 1542.857 times 0.08733 is 134.74, and the smoothed value itself is not limited.
    // Divided by 3 it would be a lean of -44.9, which the limit of 35 holds at -35.
    EXPECT_EQ(Component->SmoothedTurnInput, 134.74284f);
    EXPECT_EQ(Component->LeanAngle, -35.f);
}

TEST_F(LeanUpdate, FirstLeaningFrameMeasuresTheTurnFromZero)
{
    SetYaw(-10.0);
    Tick(Frame60);
    // D.Yaw = 0 - (-10): a turn input of about +85.7, held down by a fade of one frame.
    EXPECT_GT(Component->SmoothedTurnInput, 7.f);
    EXPECT_EQ(Component->LeanFadeAlpha, 0.016666668f);
    // At full fade the lean would be about -7.49/3 = -2.5. Times the first fade step of 1/60 it is
    // about -0.042, so the large first turn hardly shows.
    EXPECT_LT(Component->LeanAngle, 0.f);
    EXPECT_GT(Component->LeanAngle, -0.05f);
}

// One setting of the speed gate, which cuts the turn when the overall angle is wide and the speed
// is more than 100 away from MaxWalkSpeed. With a maximum of 600, a speed of 550 is 50 away and
// leans, while 701 is 101 away and is cut. A control yaw of 6.5 is 3 degrees from the actor's 3.5;
// its whole part is 2, which is not yet wide.
struct FSpeedGateCase
{
    const char* Name;
    double ControlYaw; // the actor faces yaw 3.5
    EAngleCalculationActivation Calculation;
    double Speed;
    bool bCut;
    float MaxWalkSpeed = 600.f;
    // Named in test listings by its case name.
    friend void PrintTo(const FSpeedGateCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class LeanSpeedGate : public LeanUpdate, public ::testing::WithParamInterface<FSpeedGateCase>
{
};

TEST_P(LeanSpeedGate, AWideOverallAngleAwayFromWalkingSpeedCutsTheTurn)
{
    const FSpeedGateCase& Case = GetParam();
    Component->AngleCalculation = Case.Calculation;
    Controller->SetControlRotation(FRotator(0.0, Case.ControlYaw, 0.0));
    MoveAt(FVector(Case.Speed, 0.0, 0.0));
    Movement->MaxWalkSpeed = Case.MaxWalkSpeed;
    SetYaw(3.5);
    Tick(Frame60);
    // A cut turn smooths from 0 towards 0 and stays exactly 0. Otherwise this is the first step of
    // a turn input of -30, the same figure as in the worked example.
    EXPECT_EQ(Component->SmoothedTurnInput, Case.bCut ? 0.f : -2.6200001f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeanSpeedGate,
    ::testing::Values(FSpeedGateCase{"WideAt300IsCut", 90.0, On, 300.0, true},
                      FSpeedGateCase{"WideAt550Leans", 90.0, On, 550.0, false},
                      FSpeedGateCase{"WideAt701IsCut", 90.0, On, 701.0, true},
                      FSpeedGateCase{"NarrowAt300Leans", 3.5, On, 300.0, false},
                      FSpeedGateCase{"TwoDegreesAt300Leans", 6.5, On, 300.0, false},
                      FSpeedGateCase{"CalculationOffAt300Leans", 90.0, Off, 300.0, false},
                      // 100.0000026 apart in double, but 100 once rounded to float.
                      FSpeedGateCase{"DifferenceTakenInDouble", 90.0, On, 100.00000762939453, true, 5e-6f},
                      // The speed is rounded to float (700) first.
                      FSpeedGateCase{"SpeedRoundedToFloat", 90.0, On, 700.00001, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// One control rotation with the angle it must give, precise and with the fraction dropped
// (89.79447 becomes 89). With the mesh 90 below the origin both points lie lower by 90, which
// tilts each direction by atan(90/1500) = 3.43 degrees. Looking straight behind therefore gives
// 180 - 2 x 3.43 = 173.13.
struct FOverallAngleCase
{
    const char* Name;
    double MeshZ;
    FRotator Control;
    float Precise;
    int32 Whole;
    // Named in test listings by its case name.
    friend void PrintTo(const FOverallAngleCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class LeanOverallAngle : public FLeaningWorldTest, public ::testing::WithParamInterface<FOverallAngleCase>
{
};

// The angle between points 1500 out along the control and the facing direction, at the mesh's
// height: the figures are the worked ones for a character facing along x.
TEST_P(LeanOverallAngle, IsTheAngleBetweenThePointsAtTheMeshHeight)
{
    const FOverallAngleCase& Case = GetParam();
    StartPlay();
    Mesh->SetRelativeLocation(FVector(0.0, 0.0, Case.MeshZ));
    Controller->SetControlRotation(Case.Control);
    Tick(Frame60);
    // The height of both points comes from the mesh, so looking up merely shortens the control's
    // horizontal reach. At 45 degrees up it is 1060.66, and atan(90/1060.66) - atan(90/1500) =
    // 4.85 - 3.43 = 1.42. With the mesh at height 0 nothing is left to tilt, and looking up gives
    // 0.
    EXPECT_EQ(Component->OverallAnglePrecise, Case.Precise);
    EXPECT_EQ(Component->OverallAngle, Case.Whole);
    EXPECT_EQ(Component->GetOverallAnglePrecise(), Case.Precise);
    EXPECT_EQ(Component->GetOverallAngle(), Case.Whole);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedFigures, LeanOverallAngle,
    ::testing::Values(FOverallAngleCase{"LoweredMeshSide90", -90.0, FRotator(0.0, 90.0, 0.0), 89.79447f, 89},
                      FOverallAngleCase{"LoweredMeshSide3", -90.0, FRotator(0.0, 3.0, 0.0), 2.9946058f, 2},
                      FOverallAngleCase{"LoweredMeshUp45", -90.0, FRotator(45.0, 0.0, 0.0), 1.4163743f, 1},
                      FOverallAngleCase{"LoweredMeshUp90", -90.0, FRotator(90.0, 0.0, 0.0), 86.56637f, 86},
                      FOverallAngleCase{"LoweredMeshBehind", -90.0, FRotator(0.0, 180.0, 0.0), 173.13274f,
                                        173},
                      FOverallAngleCase{"MeshAtOriginSide3", 0.0, FRotator(0.0, 3.0, 0.0), 2.9999614f, 2},
                      FOverallAngleCase{"MeshAtOriginUp45", 0.0, FRotator(45.0, 0.0, 0.0), 0.f, 0},
                      FOverallAngleCase{"MeshAtOriginUp90", 0.0, FRotator(90.0, 0.0, 0.0), 0.f, 0},
                      FOverallAngleCase{"MeshAtOriginBehind", 0.0, FRotator(0.0, 180.0, 0.0), 180.f, 180}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FLeaningWorldTest, OverallAngleOfAZeroOrNonFinitePointCountsAsOpposite)
{
    StartPlay();
    // The mesh 1500 behind the root while facing along x: B is the zero vector.
    Mesh->SetRelativeLocation(FVector(-1500.0, 0.0, 0.0));
    Controller->SetControlRotation(FRotator(0.0, 90.0, 0.0));
    Tick(Frame60);
    // A zero vector has no direction to measure, so the result is a fixed 180 and not a division
    // by its length. That makes the angle count as wide.
    EXPECT_EQ(Component->OverallAnglePrecise, 180.f);
    EXPECT_EQ(Component->OverallAngle, 180);

    Mesh->SetRelativeLocation(FVector(std::nan(""), 0.0, 1e300));
    Tick(Frame60);
    EXPECT_EQ(Component->OverallAnglePrecise, 180.f);
}

TEST_F(LeanUpdate, AngleCalculationOffKeepsTheLastOverallAngle)
{
    Controller->SetControlRotation(FRotator(0.0, 90.0, 0.0));
    Tick(Frame60);
    const float Wide = Component->OverallAnglePrecise;
    EXPECT_GT(Wide, 89.f);
    Component->AngleCalculation = Off;
    Controller->SetControlRotation(FRotator::ZeroRotator);
    Tick(Frame60);
    // With the calculation on, the control turned back to zero would have brought the angle down
    // to about 0. Switched off, the old wide value stays readable.
    EXPECT_EQ(Component->OverallAnglePrecise, Wide);
}

TEST_F(LeanUpdate, InactiveUpdateResetsTheLeanAndLeavesMeshAndMeasuresAlone)
{
    SetYaw(20.0);
    Tick(Frame60, 5);
    const double Pitch = MeshPitch();
    // Guards the last check of this case: with an upright mesh, "pitch unchanged" could not be
    // told from "pitch reset".
    ASSERT_NE(Pitch, 0.0);
    const float Acceleration = Component->AccelerationMagnitude;
    const float Overall = Component->OverallAnglePrecise;

    Component->ComponentActivation = Inactive;
    Movement->Acceleration = FVector(30.0, 40.0, 0.0);
    Controller->SetControlRotation(FRotator(0.0, 120.0, 0.0));
    SetYaw(25.0);
    Tick(Frame60);
    EXPECT_EQ(Component->LeanFadeAlpha, 0.f);
    EXPECT_EQ(Component->SmoothedTurnInput, 0.f);
    EXPECT_EQ(Component->LeanAngle, 0.f);
    // The reset zeroes the previous rotation while the current one is still read from the actor.
    // The next active frame therefore measures its turn from zero, as the first leaning frame
    // does.
    EXPECT_EQ(Component->PreviousActorRotation, FRotator::ZeroRotator);
    EXPECT_EQ(Component->CurrentActorRotation, FRotator(0.0, 25.0, 0.0));
    EXPECT_EQ(Component->AccelerationMagnitude, Acceleration);
    EXPECT_EQ(Component->OverallAnglePrecise, Overall);
    // The reset does not touch the mesh, so the character keeps the pitch of the last active
    // frame. Likewise the new acceleration, of length 50, is not measured.
    EXPECT_EQ(MeshPitch(), Pitch);
}

TEST_F(LeanUpdate, AppliedRotationKeepsYawAndRollRoundedToFloat)
{
    Mesh->SetRelativeRotation(FRotator(0.0, -90.1, 0.3));
    SetYaw(5.0);
    Tick(Frame60);
    const FRotator Rotation = Mesh->GetRelativeRotation();
    EXPECT_EQ(Rotation.Pitch, double(Component->LeanAngle));
    // The rotation passes through float on its way to the mesh. -90.1 and 0.3 have no exact binary
    // form, so the stored doubles differ from the ones set above, and comparing with the plain
    // literals would fail.
    EXPECT_EQ(Rotation.Yaw, double(float(-90.1)));
    EXPECT_EQ(Rotation.Roll, double(float(0.3)));
}

TEST_F(LeanUpdate, TuningEdgesDivisorAndLimit)
{
    Component->AngleCalculation = Off;
    Component->LeanFadeAlpha = 1.f;
    Component->LeanInterpolationSpeed[0] = 0.f; // raw turn input
    Component->LeanIntensity = -4.f;            // below 1.5: divides by 1.5
    SetYaw(0.35);                               // a turn input of about -3
    Tick(Frame60);
    EXPECT_EQ(Component->LeanAngle, -(Component->SmoothedTurnInput / 1.5f));

    // A negative limit, lower bound tested first: q of about 2 is not below 1, so it gives -1;
    // q of about -2 is below 1, so it gives 1.
    Component->LeanLimit_inDegree = -1.f;
    // Another 0.35 up from the last yaw, so the turn input is again about -3 and the quotient
    // about 2. Going back to 0.35 afterwards turns both signs.
    SetYaw(0.7);
    Tick(Frame60);
    EXPECT_EQ(Component->LeanAngle, -1.f);
    SetYaw(0.35);
    Tick(Frame60);
    EXPECT_EQ(Component->LeanAngle, 1.f);
}

TEST_F(LeanUpdate, MissingInterpolationEntriesSkipTheStepsThatReadThem)
{
    // Leaves the turn speed at index 0 and drops the easing speed at index 1, so standing is the
    // branch that lacks its entry.
    Component->LeanInterpolationSpeed.SetNum(1);
    Stand();
    Mesh->SetRelativeRotation(FRotator(10.0, 0.0, 0.0));
    Controller->SetControlRotation(FRotator(0.0, 90.0, 0.0));
    Tick(Frame60);
    EXPECT_EQ(MeshPitch(), 10.0) << "no easing speed: no easing";
    EXPECT_GT(Component->OverallAnglePrecise, 89.f) << "the steps before it still ran";

    Component->LeanInterpolationSpeed.Empty();
    MoveAt(FVector(600.0, 0.0, 0.0));
    SetYaw(30.0);
    Tick(Frame60);
    // Still 0 and not 10: the standing frame stopped before it copied the pitch. The leaning frame
    // stops as well, before the fade and the previous rotation move, although the current rotation
    // has been read by then.
    EXPECT_EQ(Component->SmoothedTurnInput, 0.f);
    EXPECT_EQ(Component->LeanFadeAlpha, 0.f);
    EXPECT_EQ(Component->PreviousActorRotation, FRotator::ZeroRotator);
    EXPECT_EQ(Component->CurrentActorRotation, FRotator(0.0, 30.0, 0.0));
    EXPECT_EQ(MeshPitch(), 10.0);
}

TEST_F(LeanUpdate, HostileValuesStayDefined)
{
    const float Inf = std::numeric_limits<float>::infinity();
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    Component->LeanIntensity = NaN;
    Component->LeanLimit_inDegree = Inf;
    Component->LeanInterpolationSpeed[0] = NaN;
    Component->LeanInterpolationSpeed[1] = -Inf;
    Movement->MaxWalkSpeed = NaN;
    Movement->Velocity = FVector(1e308, -1e308, 1e308);
    Movement->Acceleration = FVector(NaN, 0.0, 0.0);
    Controller->SetControlRotation(FRotator(NaN, Inf, 0.0));
    Mesh->SetRelativeRotation(FRotator(Inf, NaN, 1e300));
    SetYaw(1e300);
    // Three frames, so that values spoilt by one frame are also fed back into the next through the
    // smoothing and the fade. The results are not compared; the case is about conversions and
    // arithmetic staying defined with NaN, infinity and overflow.
    Tick(Frame60, 3);
    Tick(0.f);
    Component->DebugView = true;
    Tick(-1.f);
    (void)Component->GetLeanAngle();
    SUCCEED() << "no sanitizer report";
}
