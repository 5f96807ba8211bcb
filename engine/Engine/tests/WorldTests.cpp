/*
 * Runs worlds through registration, play, ticking, timers and destruction, and checks what
 * happened against exact expectations. The log components append entries such as "B:tick" to one
 * shared FEventLog, so a single list shows how begins, ticks and timers interleave. Most tests
 * register components, begin play, clear the log to drop the begin entries, then tick and compare.
 * Changes in the middle of a frame are made through a component's OnTick callback, which runs
 * after that component's own tick entry is logged.
 */
#include "EngineTestSupport.h"

#include "Engine/GameInstance.h"
#include "GameFramework/Character.h"
#include "UObject/ObjectArray.h"
#include "UObject/WeakObjectPtr.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::Each;
using ::testing::ElementsAre;

using WorldFrame = FWorldTest;

// Registration gives A, B, C; taking A out and putting it back gives B, C, A. The log must show
// that order, with the timer entry after the last tick.
TEST_F(WorldFrame, ComponentsTickInRegistrationOrderThenTimersWithTheFrameDelta)
{
    ATestTwoComponentActor* Actor = World->SpawnActor<ATestTwoComponentActor>();
    AActor* Other = World->SpawnActor<AActor>();
    UTestLogComponent* Late = NewLogComponent(Other, "C");
    Late->RegisterComponent();
    // Unregistering and registering again moves a component to the end of the order.
    Actor->First->UnregisterComponent();
    Actor->First->RegisterComponent();
    World->BeginPlay();

    // A one-shot timer of 0.25 is due within the 0.5 frame. It fires once, although the frame is
    // long enough for two periods.
    FTimerHandle Handle;
    World->GetTimerManager().SetTimer(Handle, Actor->Second.Get(), &UTestLogComponent::TimerCall, 0.25f);
    FEventLog::Get().Clear();
    EXPECT_EQ(World->GetDeltaSeconds(), 0.f) << "no frame yet";

    // 0.5 has an exact binary form, so the float and double comparisons below can ask for
    // equality.
    World->Tick(LEVELTICK_All, 0.5f);

    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("B:tick", "C:tick", "A:tick", "B:timer"));
    // The world's delta is this frame's before the first component ticks.
    EXPECT_THAT(FEventLog::Get().WorldDeltas, Each(0.5f));
    EXPECT_EQ(Actor->Second->LastTickDelta, 0.5f);
    EXPECT_EQ(World->GetTimerManager().GetTime(), 0.5);
}

// One combination of switches and whether it should lead to a tick. The test applies them in a
// fixed order: tick flags, explicit enable, registration, play, then removal.
struct FTickGateCase
{
    const char* Name;
    bool bRegister;
    bool bBeginPlay;
    bool bCanEverTick;
    bool bStartWithTickEnabled;
    // 0 disables and 1 enables; with -1 bStartWithTickEnabled alone decides.
    int SetTickEnabled; // -1: not called
    bool bUnregisterAfterPlay;
    bool bDestroyAfterPlay;
    bool bExpectTick;
};

using WorldTickGate = TWorldCaseTest<FTickGateCase>;

TEST_P(WorldTickGate, OnlyRegisteredBegunTickableEnabledComponentsTick)
{
    const FTickGateCase& Case = GetParam();
    AActor* Actor = World->SpawnActor<AActor>();
    UTestLogComponent* Component = NewLogComponent(Actor, "C");
    Component->PrimaryComponentTick.bCanEverTick = Case.bCanEverTick;
    Component->PrimaryComponentTick.bStartWithTickEnabled = Case.bStartWithTickEnabled;
    // This comes before registration, so the rows that use it also show that registering does not
    // reset an explicit choice to the start flag.
    if (Case.SetTickEnabled >= 0)
    {
        Component->SetComponentTickEnabled(Case.SetTickEnabled == 1);
    }
    if (Case.bRegister)
    {
        Component->RegisterComponent();
    }
    if (Case.bBeginPlay)
    {
        World->BeginPlay();
    }
    if (Case.bUnregisterAfterPlay)
    {
        Component->UnregisterComponent();
    }
    if (Case.bDestroyAfterPlay)
    {
        Component->DestroyComponent();
    }

    // After DestroyComponent the pointer is still readable here, because no collection runs before
    // the check.
    World->Tick(LEVELTICK_All, 0.1f);
    // Comparing the equality itself with the expected flag lets one line cover both outcomes. A
    // component that never ticked holds -1, which cannot equal 0.1f.
    EXPECT_EQ(Component->LastTickDelta == 0.1f, Case.bExpectTick);
}

// The first row meets every condition and the others break one. An explicit enable overrides a
// disabled start, but not a false bCanEverTick.
INSTANTIATE_TEST_SUITE_P(Cases, WorldTickGate,
                         ::testing::ValuesIn(std::vector<FTickGateCase>{
                             {"Ticks", true, true, true, true, -1, false, false, true},
                             {"NotRegistered", false, true, true, true, -1, false, false, false},
                             {"NotBegunPlay", true, false, true, true, -1, false, false, false},
                             {"CannotEverTick", true, true, false, true, -1, false, false, false},
                             {"CannotEverTickEvenWhenEnabled", true, true, false, true, 1, false, false,
                              false},
                             {"StartsDisabled", true, true, true, false, -1, false, false, false},
                             {"StartsDisabledThenEnabled", true, true, true, false, 1, false, false, true},
                             {"Disabled", true, true, true, true, 0, false, false, false},
                             {"Unregistered", true, true, true, true, -1, true, false, false},
                             {"Destroyed", true, true, true, true, -1, false, true, false},
                         }),
                         FCaseName());

// Both ways of dying are covered: a component destroyed directly and components that go with their
// actor. Victim's components log under the same names A and B, so a single "A:tick" proves that
// none of the three ticked.
TEST_F(WorldFrame, ComponentDestroyedByAnEarlierTickDoesNotTickAfter)
{
    ATestTwoComponentActor* Actor = World->SpawnActor<ATestTwoComponentActor>();
    ATestTwoComponentActor* Victim = World->SpawnActor<ATestTwoComponentActor>();
    World->BeginPlay();
    Actor->First->OnTick = [Actor, Victim]
    {
        Actor->Second->DestroyComponent();
        Victim->Destroy();
    };
    FEventLog::Get().Clear();

    World->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("A:tick"));

    // Collected between frames, the destroyed ones leave nothing behind in the tick order.
    CollectGarbage();
    // The callback must go before the next frame, since it holds pointers to objects that have
    // just been collected. The log is not cleared, so the second frame adds one more "A:tick".
    Actor->First->OnTick = nullptr;
    World->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("A:tick", "A:tick"));
}

// Log components named "0", "1", ... inside one actor, registered in that order.
std::vector<UTestLogComponent*> RegisterLogComponents(AActor* Actor, int Num)
{
    std::vector<UTestLogComponent*> Components;
    for (int I = 0; I < Num; ++I)
    {
        Components.push_back(NewObject<UTestLogComponent>(Actor, UTestLogComponent::StaticClass(),
                                                          FName(std::to_string(I).c_str())));
        Components.back()->RegisterComponent();
    }
    return Components;
}

// The order starts as A, B, 0. During A's tick Fresh joins and B moves behind it, giving A, 0,
// Fresh, B. B loses its turn in this frame although it had not ticked yet, because it now counts
// as newly registered. "Fresh:begin" lands between two ticks since the world is already playing.
TEST_F(WorldFrame, ComponentRegisteredByATickTicksFromTheNextFrame)
{
    ATestTwoComponentActor* Actor = World->SpawnActor<ATestTwoComponentActor>();
    AActor* Other = World->SpawnActor<AActor>();
    UTestLogComponent* Later = RegisterLogComponents(Other, 1)[0];
    UTestLogComponent* Fresh = NewLogComponent(Other, "Fresh");
    World->BeginPlay();
    // A new component, and one taken out and put back: both join the end of the order.
    Actor->First->OnTick = [Actor, Fresh]
    {
        Fresh->RegisterComponent();
        Actor->Second->UnregisterComponent();
        Actor->Second->RegisterComponent();
    };
    FEventLog::Get().Clear();

    World->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("A:tick", "Fresh:begin", "0:tick"));
    EXPECT_EQ(Later->LastTickDelta, 0.1f);

    // Without this reset the second frame would move B again and it would miss another turn.
    Actor->First->OnTick = nullptr;
    FEventLog::Get().Clear();
    World->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("A:tick", "0:tick", "Fresh:tick", "B:tick"));
}

TEST_F(WorldFrame, UnregisteringDuringATickKeepsTheOrderOfTheRest)
{
    AActor* Actor = World->SpawnActor<AActor>();
    const std::vector<UTestLogComponent*> C = RegisterLogComponents(Actor, 6);
    World->BeginPlay();
    // One already ticked, one still to tick and one destroyed: half of the order goes at once.
    C[1]->OnTick = [&C]
    {
        C[0]->UnregisterComponent();
        C[2]->UnregisterComponent();
        // Component 3 is destroyed, so the later steps leave it alone; 0 and 2 are only
        // unregistered and can come back.
        C[3]->DestroyComponent();
    };
    FEventLog::Get().Clear();
    World->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("0:tick", "1:tick", "4:tick", "5:tick"));

    // The components that are left still leave and join at their own place.
    C[1]->OnTick = nullptr;
    // The order is 1, 4, 5 here. Removing 4 leaves 1, 5, and 0 then joins at the end instead of
    // returning to its old first place.
    C[4]->UnregisterComponent();
    C[0]->RegisterComponent();
    EXPECT_FALSE(C[4]->IsRegistered());
    FEventLog::Get().Clear();
    World->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("1:tick", "5:tick", "0:tick"));

    // Everything out one by one, then back in: the order is the new registration order.
    for (int I : {5, 1, 0})
    {
        C[size_t(I)]->UnregisterComponent();
    }
    for (int I : {5, 2, 1})
    {
        C[size_t(I)]->RegisterComponent();
    }
    FEventLog::Get().Clear();
    World->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("5:tick", "2:tick", "1:tick"));
}

// A nested frame must not disturb the position of the frame around it. After 0 and 1 tick, the
// callback leaves only 1 and 5 registered and runs a whole frame over them; the outer frame then
// resumes after 1 and still reaches 5.
TEST_F(WorldFrame, FrameRunByATickLeavesTheOuterFrameItsOrder)
{
    AActor* Actor = World->SpawnActor<AActor>();
    const std::vector<UTestLogComponent*> C = RegisterLogComponents(Actor, 6);
    World->BeginPlay();
    UWorld* const TheWorld = World;
    bool bRanInnerFrame = false;
    C[1]->OnTick = [&C, TheWorld, &bRanInnerFrame]
    {
        // The inner frame ticks component 1 again, so without this guard the callback would start
        // frames without end.
        if (bRanInnerFrame)
        {
            return;
        }
        bRanInnerFrame = true;
        for (int I : {0, 2, 3, 4})
        {
            C[size_t(I)]->UnregisterComponent();
        }
        TheWorld->Tick(LEVELTICK_All, 0.1f);
    };
    FEventLog::Get().Clear();
    World->Tick(LEVELTICK_All, 0.1f);
    // The inner frame, then the rest of the outer one.
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("0:tick", "1:tick", "1:tick", "5:tick", "5:tick"));
}

// The flag matters at two moments. Component 0 was registered as tickable and is skipped once the
// flag is cleared, while Never was registered as not tickable and setting the flag later does not
// bring it into the order.
TEST_F(WorldFrame, CanEverTickIsReadAtRegistrationAndBeforeEachTick)
{
    AActor* Actor = World->SpawnActor<AActor>();
    const std::vector<UTestLogComponent*> C = RegisterLogComponents(Actor, 2);
    UTestLogComponent* Never = NewLogComponent(Actor, "Never");
    Never->PrimaryComponentTick.bCanEverTick = false;
    Never->RegisterComponent();
    World->BeginPlay();
    FEventLog::Get().Clear();

    C[0]->PrimaryComponentTick.bCanEverTick = false;
    Never->PrimaryComponentTick.bCanEverTick = true;
    World->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("1:tick"));

    // Registering again reads it afresh.
    Never->UnregisterComponent();
    // Component 0 still has its flag cleared, so it stays absent from the second result.
    Never->RegisterComponent();
    FEventLog::Get().Clear();
    World->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("1:tick", "Never:tick"));
}

// Destroying the world in the first tick must stop both the remaining components and the timers of
// that frame.
TEST_F(WorldFrame, WorldDestroyedByATickEndsTheFrame)
{
    AActor* Actor = World->SpawnActor<AActor>();
    const std::vector<UTestLogComponent*> C = RegisterLogComponents(Actor, 3);
    World->BeginPlay();
    FTimerHandle Handle;
    // At 0.05 this timer would be due within the 0.1 frame, so its absence from the log shows that
    // timers were not run after the destruction.
    World->GetTimerManager().SetTimer(Handle, C[2], &UTestLogComponent::TimerCall, 0.05f);
    UWorld* const TheWorld = World;
    C[0]->OnTick = [TheWorld]
    {
        TheWorld->DestroyWorld();
    };
    FEventLog::Get().Clear();

    World->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("0:tick"));
    EXPECT_FALSE(C[1]->IsRegistered());
}

// The log is not cleared here, because the begin entries themselves are under test and accumulate
// to the end.
TEST_F(WorldFrame, ComponentsRegisteredAfterPlayBeginAtOnce)
{
    ATestTwoComponentActor* BeforePlay = World->SpawnActor<ATestTwoComponentActor>();
    UTestLogComponent* Unregistered = NewLogComponent(BeforePlay, "Unregistered");
    EXPECT_FALSE(BeforePlay->First->HasBegunPlay());

    World->BeginPlay();
    EXPECT_TRUE(BeforePlay->HasActorBegunPlay());
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("A:begin", "B:begin"));
    EXPECT_FALSE(Unregistered->HasBegunPlay()) << "only registered components begin with their actor";

    // The actor has already begun play, so registration itself begins the component.
    Unregistered->RegisterComponent();
    EXPECT_TRUE(Unregistered->HasBegunPlay());

    // In a playing world the actor and its components have begun by the time SpawnActor returns.
    ATestTwoComponentActor* AfterPlay = World->SpawnActor<ATestTwoComponentActor>();
    EXPECT_TRUE(AfterPlay->HasActorBegunPlay());
    EXPECT_TRUE(AfterPlay->Second->HasBegunPlay());
    EXPECT_THAT(FEventLog::Get().Events,
                ElementsAre("A:begin", "B:begin", "Unregistered:begin", "A:begin", "B:begin"));

    // A second BeginPlay begins nothing again.
    World->BeginPlay();
    // Two entries from the first actor, one from the late component and two from the second actor
    // make five.
    EXPECT_EQ(FEventLog::Get().Events.size(), 5u);
}

TEST_F(WorldFrame, TimerManagerIsTheGameInstancesWhenThereIsOne)
{
    ASSERT_NE(World->GetGameInstance(), nullptr);
    EXPECT_EQ(&World->GetTimerManager(), &World->GetGameInstance()->GetTimerManager());
    EXPECT_EQ(World->GetGameInstance()->GetOuter(), World);

    // Passing false creates a world without a game instance, which must then supply a timer
    // manager itself.
    UWorld* Bare = UWorld::CreateWorld(FName("TestWorld"), false);
    EXPECT_NE(Bare->GetFName(), World->GetFName()) << "a name in use is made unique";
    EXPECT_EQ(Bare->GetGameInstance(), nullptr);
    AActor* Actor = Bare->SpawnActor<AActor>();
    UTestLogComponent* Component = NewLogComponent(Actor, "Own");
    FTimerHandle Handle;
    Bare->GetTimerManager().SetTimer(Handle, Component, &UTestLogComponent::TimerCall, 0.1f);
    // This world never begins play and the component is never registered, yet the timer fires: it
    // needs only the world's tick. A 0.1 timer is already due when exactly 0.1 has passed.
    Bare->Tick(LEVELTICK_All, 0.1f);
    EXPECT_THAT(FEventLog::Get().Events, ElementsAre("Own:timer"));
    Bare->DestroyWorld();
}

// A class that does not derive from the requested type, or a null class, yields null, and the
// actor list stays empty, so a refusal leaves nothing half spawned.
TEST_F(WorldFrame, SpawnActorRefusesClassesThatAreNotT)
{
    EXPECT_EQ(World->SpawnActor<ACharacter>(AActor::StaticClass()), nullptr);
    EXPECT_EQ(World->SpawnActor<AActor>(UTestLogComponent::StaticClass()), nullptr);
    EXPECT_EQ(World->SpawnActor<AActor>(nullptr), nullptr);
    EXPECT_TRUE(World->GetActors().IsEmpty());

    AActor* Named = World->SpawnActor<AActor>(AActor::StaticClass(), FName("Named"));
    // A taken name does not fail the spawn; the second actor receives a numbered variant.
    AActor* Again = World->SpawnActor<AActor>(AActor::StaticClass(), FName("Named"));
    EXPECT_EQ(Named->GetFName(), FName("Named"));
    EXPECT_EQ(Again->GetFName(), FName("Named_0"));
    EXPECT_THAT(ToVector(World->GetActors()), ElementsAre(Named, Again));
}

TEST(WorldLifetime, DestroyWorldLeavesNothingAfterCollection)
{
    // A world with a character, an extra ticking component and a looping timer.
    const auto Populate = []
    {
        UWorld* World = UWorld::CreateWorld(FName("Doomed"));
        ACharacter* Character = World->SpawnActor<ACharacter>();
        UTestLogComponent* Component = NewObject<UTestLogComponent>(Character);
        Component->RegisterComponent();
        World->BeginPlay();
        FTimerHandle Handle;
        World->GetTimerManager().SetTimer(Handle, Component, &UTestLogComponent::TimerCall, 1.f, true);
        // The component is enough to return, since its world and owning character can be reached
        // from it.
        return Component;
    };
    // The first run builds the classes, which live for the whole process.
    Populate()->GetWorld()->DestroyWorld();
    CollectGarbage();
    // The baseline is taken after one full cycle, so objects created once per process do not look
    // like leaks in the second cycle.
    const int32 LiveBefore = FUObjectArray::Get().GetNumLiveObjects();

    UTestLogComponent* Component = Populate();
    UWorld* World = Component->GetWorld();
    // Weak pointers turn invalid as soon as their object is flagged, while the TObjectPtr still
    // yields the mesh until it is collected. Together they tell the two stages of destruction
    // apart.
    TWeakObjectPtr<UWorld> WeakWorld(World);
    TWeakObjectPtr<UActorComponent> WeakComponent(Component);
    TObjectPtr<USkeletalMeshComponent> Mesh(Cast<ACharacter>(Component->GetOwner())->GetMesh());

    World->DestroyWorld();
    EXPECT_FALSE(WeakWorld.IsValid());
    EXPECT_FALSE(WeakComponent.IsValid());
    EXPECT_FALSE(Component->IsRegistered());
    EXPECT_NE(Mesh.Get(), nullptr) << "flagged, not yet freed";
    World->Tick(LEVELTICK_All, 1.f); // does nothing
    // -1 is the value from before any tick, so neither the destroyed world's frame nor an earlier
    // one reached the component.
    EXPECT_EQ(Component->LastTickDelta, -1.f);

    // World and Component are raw pointers and dangle from here on; only the mesh pointer and the
    // object count are used afterwards.
    CollectGarbage();
    EXPECT_EQ(Mesh.Get(), nullptr);
    EXPECT_EQ(FUObjectArray::Get().GetNumLiveObjects(), LiveBefore);
}
