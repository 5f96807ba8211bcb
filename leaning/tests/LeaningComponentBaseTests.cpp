/*
 * Checks how the component comes to life and what it does when parts of its owner are absent.
 * BeginPlay finds the character and starts a one-shot timer; when that fires, the mesh is looked
 * up, the first measures are taken and bLeanInitialized is set, after which updates may run. The
 * cases remove or flag the character, mesh, movement or component at chosen points in that order
 * and look at what stays untouched. Timers fire through Tick, so the number and length of the
 * frames decide how far the set-up has come.
 */
#include "LeaningWorldFixture.h"

#include <bit>
#include <vector>

using LeaningSetup = FLeaningWorldTest;

TEST_F(LeaningSetup, ConstructorSetsTheTuningDefaultsAndZeroesTheRest)
{
    const ULeaningComponentBase& C = *Component;
    EXPECT_EQ(C.LeanIntensity, 3.0f);
    EXPECT_EQ(C.LeanLimit_inDegree, 35.0f);
    EXPECT_EQ(C.ComponentActivation, Active);
    ASSERT_EQ(C.LeanInterpolationSpeed.Num(), 2);
    // Comparing bits pins the exact float. 5.24 has no exact binary form, so a comparison with the
    // double literal would fail.
    EXPECT_EQ(std::bit_cast<uint32>(C.LeanInterpolationSpeed[0]), 0x40a7ae14u) << "5.24 as a float";
    EXPECT_EQ(C.LeanInterpolationSpeed[1], 17.5f);
    EXPECT_FALSE(C.DebugView);
    EXPECT_EQ(C.AngleCalculation, On);
    EXPECT_TRUE(C.PrimaryComponentTick.bCanEverTick);
    EXPECT_TRUE(C.PrimaryComponentTick.bStartWithTickEnabled);
    EXPECT_EQ(C.PrimaryComponentTick.TickGroup, TG_DuringPhysics);
    EXPECT_EQ(C.PrimaryComponentTick.TickInterval, 0.f);
    EXPECT_FALSE(C.bLeanInitialized);
    EXPECT_FALSE(C.IntensityTimerHandle.IsValid());
    EXPECT_FALSE(C.LimitTimerHandle.IsValid());
    EXPECT_FALSE(C.DeactivationTimerHandle.IsValid());
    EXPECT_EQ(C.OwnerMesh.Get(), nullptr);
    EXPECT_EQ(C.OwnerCharacter.Get(), nullptr);
    EXPECT_EQ(C.CurrentActorRotation, FRotator::ZeroRotator);
    EXPECT_EQ(C.PreviousActorRotation, FRotator::ZeroRotator);
    // Gathered into one vector, so that a failure prints all of the values together.
    const std::vector<float> Zeros{C.AccelerationMagnitude, C.SmoothedTurnInput, C.LeanFadeAlpha, C.LeanAngle,
                                   C.OverallAnglePrecise};
    EXPECT_EQ(Zeros, std::vector<float>(5, 0.f));
    EXPECT_EQ(C.OverallAngle, 0);
    const std::vector<double> Smoothing{C.IntensityTarget, C.IntensityInterpSpeed, C.LimitTarget,
                                        C.LimitInterpSpeed};
    EXPECT_EQ(Smoothing, std::vector<double>(4, 0.0));
}

TEST_F(LeaningSetup, InitialisesInTheFirstTimerUpdateOnce10msHavePassed)
{
    Movement->Acceleration = FVector(3.0, 4.0, 0.0);
    SetYaw(30.0);
    // Called directly instead of through StartPlay, so that the case can look at the component
    // before its timer fires.
    World->BeginPlay();
    EXPECT_EQ(Component->OwnerCharacter.Get(), Character);
    EXPECT_EQ(Timers().GetNumTimers(), 1) << "the one-shot set-up timer";

    // 0.004 s frames: the timer is due in the third.
    Tick(0.004f, 2);
    EXPECT_FALSE(Component->bLeanInitialized);
    EXPECT_EQ(Component->OwnerMesh.Get(), nullptr);
    EXPECT_EQ(Component->AccelerationMagnitude, 0.f);

    // Two frames make 0.008 s, which is short of the 0.01 s delay; the third makes 0.012 s. The
    // acceleration (3, 4, 0) has the length 5.
    Tick(0.004f);
    EXPECT_TRUE(Component->bLeanInitialized);
    EXPECT_EQ(Component->OwnerMesh.Get(), Mesh);
    EXPECT_EQ(Component->CurrentActorRotation, FRotator(0.0, 30.0, 0.0));
    EXPECT_EQ(Component->AccelerationMagnitude, 5.0f);
    EXPECT_EQ(Timers().GetNumTimers(), 0);
    // The initialisation itself leaves the lean state at zero.
    EXPECT_EQ(Component->LeanFadeAlpha, 0.f);
    EXPECT_EQ(Component->PreviousActorRotation, FRotator::ZeroRotator);
}

TEST_F(LeaningSetup, OnAnActorThatIsNotACharacterItNeverInitialisesNorPosts)
{
    AActor* Prop = World->SpawnActor<AActor>(AActor::StaticClass(), FName("Prop"));
    ULeaningComponentBase* Leaning = AddLeaning(Prop);
    // Debug output is switched on so that the component has a reason to post. The fixture's own
    // component keeps it off, so a message found below would come from this one.
    Leaning->DebugView = true;
    World->BeginPlay();
    EXPECT_EQ(Leaning->OwnerCharacter.Get(), nullptr);

    Tick(Frame60, 10);
    EXPECT_FALSE(Leaning->bLeanInitialized);
    for (const UEngine::FOnScreenMessage& Message : GEngine->GetMessages())
    {
        EXPECT_TRUE(false) << "posted: " << *Message.Message;
    }
}

TEST_F(LeaningSetup, ACharacterFlaggedBeforeTheTimerFiresLeavesItUninitialisedForGood)
{
    // Only the character is flagged: its component still ticks, and the timer still fires.
    World->BeginPlay();
    // The timer finds no usable character and gives up. It fires once, so there is no second
    // attempt: three frames of 1/60 s are well past the delay, and the component is still not set
    // up.
    Character->MarkAsGarbage();
    Tick(Frame60, 3);
    EXPECT_FALSE(Component->bLeanInitialized);
    EXPECT_EQ(Component->OwnerMesh.Get(), nullptr);
}

TEST_F(LeaningSetup, AComponentDestroyedBeforeTheTimerFiresIsNeverCalled)
{
    World->BeginPlay();
    Component->DestroyComponent();
    // At 1/60 s this frame is long enough for the timer to be due, so the callback is what gets
    // tested while the component still exists in memory. The frames after the collection repeat
    // this with the object gone.
    Tick(Frame60);
    EXPECT_FALSE(Component->bLeanInitialized) << "flagged, not yet freed";
    CollectGarbage();
    Tick(Frame60, 2);
    EXPECT_EQ(Timers().GetNumTimers(), 0);
}

TEST_F(LeaningSetup, AnInactiveComponentStillInitialisesAndUpdates)
{
    Component->ComponentActivation = Inactive;
    // A value the update has to clear: if no update ran, 0.5 would still be there at the end.
    Component->LeanFadeAlpha = 0.5f;
    StartPlay();
    Tick(Frame60);
    EXPECT_EQ(Component->LeanFadeAlpha, 0.f) << "the inactive update ran";
}

TEST_F(LeaningSetup, WithoutMeshOrMovementTheUpdateLeavesEverythingAlone)
{
    // No movement component when initialising: no acceleration, still initialised.
    Movement->DestroyComponent();
    StartPlay();
    EXPECT_EQ(Component->AccelerationMagnitude, 0.f);
    SetYaw(10.0);
    Controller->SetControlRotation(FRotator(0.0, 90.0, 0.0));
    Tick(Frame60, 3);
    EXPECT_EQ(Component->OverallAnglePrecise, 0.f);
    // The actor faces yaw 10, so a rotation of zero shows that the update stops before it reads
    // anything when the movement component is missing.
    EXPECT_EQ(Component->CurrentActorRotation, FRotator::ZeroRotator);

    // The mesh gone too, and collected: both pointers now read null.
    Mesh->DestroyComponent();
    CollectGarbage();
    Tick(Frame60, 3);
    EXPECT_EQ(Component->OwnerMesh.Get(), nullptr);
    EXPECT_EQ(Component->CurrentActorRotation, FRotator::ZeroRotator);
}

TEST_F(LeaningSetup, WithoutAMeshTheLeanIsSkippedButTheResetStillRuns)
{
    Mesh->DestroyComponent();
    StartPlay();
    EXPECT_EQ(Component->OwnerMesh.Get(), nullptr);
    MoveAt(FVector(600.0, 0.0, 0.0));
    SetYaw(20.0);
    Tick(Frame60, 2);
    EXPECT_EQ(Component->SmoothedTurnInput, 0.f);
    EXPECT_EQ(Component->AccelerationMagnitude, 0.f) << "not measured without the mesh";

    // Compare the case without movement: here the inactive reset runs although there is no mesh,
    // and it reads the actor's yaw of 20. The mesh is needed by the active branch alone.
    Component->ComponentActivation = Inactive;
    Tick(Frame60);
    EXPECT_EQ(Component->CurrentActorRotation, FRotator(0.0, 20.0, 0.0));
}

// A Blueprint-like subclass: its events record what the component held when they ran.
class ULeaningEventProbe : public ULeaningComponentBase
{
    DECLARE_ENGINE_CLASS(ULeaningEventProbe, ULeaningComponentBase)

public:
    void ReceiveBeginPlay() override { bCharacterSetAtBeginPlay = OwnerCharacter.Get() != nullptr; }
    void ReceiveTick(float) override { FadeSeenByTick.push_back(LeanFadeAlpha); }

    // Starts as true so that the check for false also fails if the event never runs.
    bool bCharacterSetAtBeginPlay = true;
    std::vector<float> FadeSeenByTick;
};

IMPLEMENT_ENGINE_CLASS(ULeaningEventProbe, "/Script/LeaningTests", "LeaningEventProbe", CLASS_None,
                       CASTCLASS_None, "Engine")

TEST_F(LeaningSetup, BlueprintEventsRunBeforeTheSetUpAndBeforeEachUpdate)
{
    Component->DestroyComponent();
    ULeaningEventProbe* Probe =
        NewObject<ULeaningEventProbe>(Character, ULeaningEventProbe::StaticClass(), FName("Probe"));
    // Registered before BeginPlay, so the probe takes part in the start of play and in the ticks
    // that follow.
    Probe->RegisterComponent();
    World->BeginPlay();
    EXPECT_FALSE(Probe->bCharacterSetAtBeginPlay);
    EXPECT_EQ(Probe->OwnerCharacter.Get(), Character);

    // One frame of 1/60 s is longer than the 0.01 s delay, so the set-up is complete before the
    // movement starts.
    Tick(Frame60);
    MoveAt(FVector(600.0, 0.0, 0.0));
    Tick(Frame60, 2);
    // The event sees the fade as the previous frame left it: 0 in the set-up frame, 0 at the start
    // of the first leaning frame, then the 1/60 which that frame added. If the event ran after the
    // update, the second entry would already be 1/60.
    EXPECT_EQ(Probe->FadeSeenByTick, (std::vector<float>{0.f, 0.f, 0.016666668f}));
}
