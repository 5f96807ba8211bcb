/*
 * Checks FTimerManager by ticking it with chosen deltas and comparing the logged calls, each a
 * target's tag and the clock, with the expected ones. Targets are engine objects whose Fire logs
 * the call and then runs an optional action, which lets tests clear, pause, replace or destroy
 * things from inside an update. The first tests fix single rules such as catch-up, order, pausing
 * and dead objects. The last ones feed random operations to the manager and to a simple model of
 * the same rules, and require the same calls after each update.
 */
#include "TimerManager.h"

#include "UObject/Class.h"
#include "UObject/GarbageCollection.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
// One logged call. Clocks are compared exactly, so tests that compare logs tick by deltas that add
// up without rounding.
struct FCall
{
    int32 Tag;
    double Clock;
    bool operator==(const FCall& Other) const = default;
    friend void PrintTo(const FCall& Call, std::ostream* Out) { *Out << Call.Tag << "@" << Call.Clock; }
};

// Logs every call with the timer clock; OnFire lets a test act from inside the callback.
class UTimerTarget : public UObject
{
    DECLARE_ENGINE_CLASS(UTimerTarget, UObject)

public:
    UTimerTarget() = default;

    // The call is logged and counted before OnFire runs, so an action sees itself included: Calls
    // is 3 during the third call. OnFire comes last because it may destroy the manager, after
    // which Timers must not be touched.
    void Fire()
    {
        if (Log)
        {
            Log->push_back({Tag, Timers->GetTime()});
        }
        ++Calls;
        if (OnFire)
        {
            OnFire(*this);
        }
    }

    FTimerManager* Timers = nullptr;
    std::vector<FCall>* Log = nullptr;
    int32 Tag = 0;
    int32 Calls = 0;
    FTimerHandle Handle;
    std::function<void(UTimerTarget&)> OnFire;
};

// Test names for an enum parameter whose values count from 0.
template <typename EnumType> struct FEnumNames
{
    std::vector<std::string> Names;
    std::string operator()(const ::testing::TestParamInfo<EnumType>& Info) const
    {
        // The enumerator's value is the index, so Names must follow the order of the enum; at()
        // throws if a name is missing.
        return Names.at(static_cast<size_t>(Info.param));
    }
};

IMPLEMENT_ENGINE_CLASS(UTimerTarget, "/Script/TimerManagerTests", "TimerTarget", CLASS_None, CASTCLASS_None,
                       "Engine")

class TimerManagerTest : public ::testing::Test
{
protected:
    // Targets are engine objects that the fixture does not own, so they are flagged and collected
    // here. The list holds weak pointers because a test may already have had a target collected.
    void TearDown() override
    {
        for (const TWeakObjectPtr<UTimerTarget>& Target : Targets)
        {
            if (UTimerTarget* Live = Target.Get())
            {
                Live->MarkAsGarbage();
            }
        }
        CollectGarbage();
    }

    // Makes a target that calls through the given manager, or the fixture's own by default. The
    // tag is its position in Targets, so tags count from 0 in each test and tell the targets apart
    // in the shared log.
    UTimerTarget* MakeTarget(FTimerManager* Manager = nullptr)
    {
        // Named by a counter: unique across every test of this binary.
        static int32 Created = 0;
        UTimerTarget* Target = NewObject<UTimerTarget>(nullptr, UTimerTarget::StaticClass(),
                                                       FName("TimerTarget_" + std::to_string(Created++)));
        Target->Timers = Manager ? Manager : &Timers;
        Target->Log = &Log;
        Target->Tag = static_cast<int32>(Targets.size());
        Targets.emplace_back(Target);
        return Target;
    }

    // Goes through the target's own manager, which need not be the fixture's, and stores the
    // handle in the target. Setting again with the same target therefore restarts its timer. A
    // negative FirstDelay means the first call waits one rate.
    void Set(UTimerTarget* Target, float Rate, bool bLoop, float FirstDelay = -1.f)
    {
        Target->Timers->SetTimer(Target->Handle, Target, &UTimerTarget::Fire, Rate, bLoop, FirstDelay);
    }

    std::vector<double> ClocksOf(int32 Tag) const
    {
        std::vector<double> Clocks;
        for (const FCall& Call : Log)
        {
            if (Call.Tag == Tag)
            {
                Clocks.push_back(Call.Clock);
            }
        }
        return Clocks;
    }

    FTimerManager Timers;
    std::vector<FCall> Log;
    std::vector<TWeakObjectPtr<UTimerTarget>> Targets;
};

TEST_F(TimerManagerTest, HandlesStartInvalidAndAreNeverReused)
{
    FTimerHandle Handle;
    EXPECT_FALSE(Handle.IsValid());
    EXPECT_EQ(Handle, FTimerHandle());

    UTimerTarget* Target = MakeTarget();
    Set(Target, 1.f, false);
    // A copy is kept because ClearTimer resets the handle it is given.
    const FTimerHandle First = Target->Handle;
    EXPECT_TRUE(First.IsValid());
    EXPECT_FALSE(First == FTimerHandle());
    EXPECT_EQ(Timers.GetTimerRate(First), 1.f);

    Timers.ClearTimer(Target->Handle);
    EXPECT_FALSE(Target->Handle.IsValid());
    Set(Target, 1.f, false);
    EXPECT_FALSE(Target->Handle == First);
    EXPECT_FALSE(Timers.TimerExists(First)) << "an old handle never names a new timer";

    // A handle of one manager names nothing in another.
    FTimerManager Other;
    EXPECT_FALSE(Other.TimerExists(Target->Handle));
    FTimerHandle Copy = Target->Handle;
    // Passes a copy so that Target->Handle stays intact whatever Other does to its argument, and
    // can still be looked up in Timers afterwards.
    Other.ClearTimer(Copy);
    EXPECT_TRUE(Timers.TimerExists(Target->Handle));

    Copy.Invalidate();
    EXPECT_FALSE(Copy.IsValid());
    EXPECT_EQ(Timers.GetTimerRate(Copy), -1.f);
}

TEST_F(TimerManagerTest, HandleOfAnotherManagerNamesNothingThereEvenWhereATimerIsKept)
{
    // Both managers keep their first timer in the same place.
    FTimerManager Other;
    UTimerTarget* Mine = MakeTarget();
    UTimerTarget* Theirs = MakeTarget(&Other);
    Set(Mine, 1.f, true);
    Set(Theirs, 2.f, true);
    EXPECT_FALSE(Other.TimerExists(Mine->Handle));
    // The rate -1 stands for "no such timer"; returning 2 here would mean the handle had matched
    // the other manager's timer by place alone.
    EXPECT_EQ(Other.GetTimerRate(Mine->Handle), -1.f);
    FTimerHandle Copy = Mine->Handle;
    Other.PauseTimer(Copy);
    Other.ClearTimer(Copy);
    EXPECT_TRUE(Other.IsTimerActive(Theirs->Handle));
    EXPECT_TRUE(Timers.IsTimerActive(Mine->Handle));
    Other.ClearTimer(Theirs->Handle);
}

// One timer set at clock 0 and the frames that follow. Deltas are ticked in order, and
// ExpectedCalls holds one entry for each call, so several calls in one frame repeat the same
// clock.
struct FScheduleCase
{
    const char* Name;
    float Rate;
    bool bLoop;
    float FirstDelay;
    std::vector<float> Deltas;
    std::vector<double> ExpectedCalls; // the clock at each call
};

void PrintTo(const FScheduleCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TimerScheduleTest : public TimerManagerTest, public ::testing::WithParamInterface<FScheduleCase>
{
};

TEST_P(TimerScheduleTest, CallsAtTheExpectedClocks)
{
    const FScheduleCase& Case = GetParam();
    UTimerTarget* Target = MakeTarget();
    Set(Target, Case.Rate, Case.bLoop, Case.FirstDelay);
    for (const float Delta : Case.Deltas)
    {
        Timers.Tick(Delta);
    }
    EXPECT_EQ(ClocksOf(Target->Tag), Case.ExpectedCalls);
    // Each one-shot case ticks past its expiry, so only the looping timers may be left.
    EXPECT_EQ(Timers.TimerExists(Target->Handle), Case.bLoop);
}

// In FirstDelayThenEveryRate the first call is due at 0.25 and the rest follow at steps of 0.5,
// giving 0.75, 1.25 and 1.75; the next, at 2.25, lies beyond the eight frames, which end at 2.0.
INSTANTIATE_TEST_SUITE_P(
    TimerManager, TimerScheduleTest,
    ::testing::ValuesIn(std::vector<FScheduleCase>{
        {"NegativeFirstDelayWaitsOneRate", 0.5f, false, -1.f, {0.25f, 0.25f, 0.25f, 0.25f}, {0.5}},
        {"ZeroFirstDelayIsDueAtOnce", 0.5f, false, 0.f, {0.f}, {0.0}},
        {"FirstDelayThenEveryRate",
         0.5f,
         true,
         0.25f,
         std::vector<float>(8, 0.25f),
         {0.25, 0.75, 1.25, 1.75}},
        {"DueExactlyAtExpiry", 0.5f, true, -1.f, std::vector<float>(8, 0.25f), {0.5, 1.0, 1.5, 2.0}},
        // Four rates have elapsed by 1.0; the expiry moves on by all four, to 1.25.
        {"LongFrameCatchesUpEveryRate", 0.25f, true, -1.f, {1.f, 0.125f, 0.125f}, {1, 1, 1, 1, 1.25}},
        // 0.3f is a little above 0.3: (1 - 0.3f) / 0.3f = 2.33 gives 3 calls, the expiry moves to 4 x 0.3f,
        // and (2 - 1.2000000477) / 0.3f = 2.67 gives 3 more.
        {"CatchUpTruncatesThePartialRate", 0.3f, true, -1.f, {1.f, 1.f}, {1, 1, 1, 2, 2, 2}},
        // With the rate widened from 0.1f, (1 - r) / r = 8.9999998: 9 calls, not the 10 of a decimal 0.1.
        {"CatchUpCountUsesTheWidenedRate", 0.1f, true, -1.f, {1.f}, std::vector<double>(9, 1.0)},
        {"OneShotCallsOnceInALongFrame", 0.25f, false, -1.f, {10.f}, {10.0}},
    }),
    [](const ::testing::TestParamInfo<FScheduleCase>& Info) { return Info.param.Name; });

// A rate of 2^-10 s, so that every multiple of it is exact.
constexpr float CatchUpRate = 1.f / 1024.f;

// A looping timer of CatchUpRate meets one frame that is Missed rates long. Calls equals Missed up
// to 10000 and stays there beyond it.
struct FCatchUpCase
{
    const char* Name;
    int32 Missed; // the frame after the set is this many rates long
    int32 Calls;  // the calls it makes
};

void PrintTo(const FCatchUpCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TimerCatchUpCapTest : public TimerManagerTest, public ::testing::WithParamInterface<FCatchUpCase>
{
};

// Up to the cap every missed rate is called in the frame; beyond it the rest are dropped, and the
// timer keeps its beat: the next call comes one rate after the last one it owed, at that clock.
TEST_P(TimerCatchUpCapTest, CallsEveryMissedRateUpToTheCapAndDropsTheRest)
{
    const FCatchUpCase& Case = GetParam();
    UTimerTarget* Target = MakeTarget();
    Set(Target, CatchUpRate, true);
    Timers.Tick(CatchUpRate * static_cast<float>(Case.Missed));
    const double Late = Timers.GetTime();
    // The next rate is split into two halves to show that nothing comes early. With 10001 missed,
    // the late frame ends at 10001/1024 and makes 10000 calls; the dropped one must not show up at
    // the half step, and the next call comes at 10002/1024.
    Timers.Tick(CatchUpRate / 2.f);
    Timers.Tick(CatchUpRate / 2.f);
    std::vector<double> Expected(static_cast<size_t>(Case.Calls), Late);
    Expected.push_back(Late + CatchUpRate);
    EXPECT_EQ(ClocksOf(Target->Tag), Expected);
}

INSTANTIATE_TEST_SUITE_P(TimerManager, TimerCatchUpCapTest,
                         ::testing::ValuesIn(std::vector<FCatchUpCase>{
                             {"OneRate", 1, 1},
                             {"JustBelowTheCap", 9999, 9999},
                             {"ExactlyTheCap", 10000, 10000},
                             {"OneBeyondTheCap", 10001, 10000},
                             {"FarBeyondTheCap", 1000000, 10000},
                         }),
                         [](const ::testing::TestParamInfo<FCatchUpCase>& Info) { return Info.param.Name; });

TEST_F(TimerManagerTest, RateLostInTheRoundingOfTheClockCostsTheCapEachUpdate)
{
    // At a clock of 2^20 s a rate of 1e-30 s rounds away: the expiry plus the rate is the expiry,
    // and every frame owes about 1e28 calls again.
    UTimerTarget* Target = MakeTarget();
    // Tens of thousands of calls follow and only their number matters, so logging is off.
    Target->Log = nullptr;
    Timers.Tick(1048576.f);
    Set(Target, 1e-30f, true);
    int32 Before = 0;
    for (const float Delta : {1.f / 60.f, 1.f / 60.f, 1.f, 0.f, 3600.f, 1.f / 60.f})
    {
        Timers.Tick(Delta);
        EXPECT_LE(Target->Calls - Before, 10000) << Delta;
        // For a frame of zero length only the upper bound is checked.
        if (Delta > 0.f)
        {
            EXPECT_EQ(Target->Calls - Before, 10000) << Delta;
        }
        Before = Target->Calls;
        EXPECT_TRUE(Timers.IsTimerActive(Target->Handle));
    }
    EXPECT_EQ(Timers.GetNumTimers(), 1);
}

TEST_F(TimerManagerTest, RateOfZeroOrLessSetsNoTimerAndClearsTheRunningOne)
{
    // NaN is in the list because it compares false with everything: a test for Rate <= 0 would let
    // it through, while one for !(Rate > 0) catches it.
    for (const float Rate : {0.f, -0.5f, std::numeric_limits<float>::quiet_NaN()})
    {
        UTimerTarget* Target = MakeTarget();
        Set(Target, Rate, true);
        EXPECT_FALSE(Target->Handle.IsValid()) << Rate;
        EXPECT_EQ(Timers.GetNumTimers(), 0);

        Set(Target, 0.25f, true);
        const FTimerHandle Running = Target->Handle;
        // With a first delay of 0 a timer would be due at once, so any timer set by mistake would
        // show up in the tick below.
        Set(Target, Rate, true, 0.f);
        EXPECT_FALSE(Target->Handle.IsValid()) << Rate;
        EXPECT_FALSE(Timers.TimerExists(Running)) << Rate;
        Timers.Tick(1.f);
        EXPECT_EQ(Target->Calls, 0) << Rate;
    }
}

TEST_F(TimerManagerTest, SettingOnALiveHandleRestartsTheTimer)
{
    UTimerTarget* Target = MakeTarget();
    Set(Target, 1.f, true);
    const FTimerHandle Old = Target->Handle;
    Timers.Tick(0.75f);
    // At 0.75 the old timer had 0.25 s left. The restart moves the next call from 1.0 to 0.75 + 1
    // = 1.75, and the eight frames end at 2.75, in time for the second call.
    Set(Target, 1.f, true);
    EXPECT_FALSE(Timers.TimerExists(Old));
    EXPECT_EQ(Timers.GetNumTimers(), 1);
    for (int32 Frame = 0; Frame < 8; ++Frame)
    {
        Timers.Tick(0.25f);
    }
    EXPECT_EQ(ClocksOf(Target->Tag), (std::vector<double>{1.75, 2.75}));
}

TEST_F(TimerManagerTest, CallbackSeesItsOwnTimer)
{
    // A one-shot timer is removed before its call; a looping one exists, active, during its calls.
    for (const bool bLoop : {false, true})
    {
        UTimerTarget* Target = MakeTarget();
        // Both flags start as the opposite of what is expected, so the test also fails if the
        // callback never runs.
        bool bExists = !bLoop;
        bool bActive = !bLoop;
        Target->OnFire = [&](UTimerTarget& Self)
        {
            bExists = Timers.TimerExists(Self.Handle);
            bActive = Timers.IsTimerActive(Self.Handle);
        };
        Set(Target, 0.5f, bLoop);
        Timers.Tick(0.5f);
        EXPECT_EQ(Target->Calls, 1);
        EXPECT_EQ(bExists, bLoop);
        EXPECT_EQ(bActive, bLoop);
        EXPECT_EQ(Timers.GetNumTimers(), bLoop ? 1 : 0);
        // The callback refers to locals of this pass, so a looping timer must not outlive it.
        Timers.ClearTimer(Target->Handle);
    }
}

// What the third call does to its own timer. The order must match the names given where the suite
// is instantiated.
enum class ECallbackAction
{
    Clear,
    Replace,
    Pause
};

class TimerCatchUpStopTest : public TimerManagerTest, public ::testing::WithParamInterface<ECallbackAction>
{
};

// A 0.25 s timer in a 2 s frame owes 8 calls; the third call acts on its own timer.
TEST_P(TimerCatchUpStopTest, ActingOnItsOwnTimerStopsTheCatchUp)
{
    const ECallbackAction Action = GetParam();
    UTimerTarget* Target = MakeTarget();
    Target->OnFire = [&](UTimerTarget& Self)
    {
        if (Self.Calls != 3)
        {
            return;
        }
        switch (Action)
        {
        case ECallbackAction::Clear:
            Timers.ClearTimer(Self.Handle);
            break;
        case ECallbackAction::Replace:
            Set(&Self, 0.25f, true);
            break;
        case ECallbackAction::Pause:
            Timers.PauseTimer(Self.Handle);
            break;
        }
    };
    Set(Target, 0.25f, true);
    Timers.Tick(2.f);
    // Five of the eight calls are still owed here; each action must keep them from being made in
    // this update.
    EXPECT_EQ(Target->Calls, 3);

    switch (Action)
    {
    case ECallbackAction::Clear:
        EXPECT_FALSE(Target->Handle.IsValid());
        EXPECT_EQ(Timers.GetNumTimers(), 0);
        Timers.Tick(2.f);
        EXPECT_EQ(Target->Calls, 3);
        break;
    case ECallbackAction::Replace:
        // The new timer, set at 2.0, is not run in the update that set it.
        Timers.Tick(0.25f);
        EXPECT_EQ(ClocksOf(Target->Tag), (std::vector<double>{2, 2, 2, 2.25}));
        break;
    case ECallbackAction::Pause:
        // Three calls moved the expiry to 1.0: once unpaused, the five calls still owed come at once.
        EXPECT_TRUE(Timers.IsTimerPaused(Target->Handle));
        // Paused at 2.0 with its expiry at 1.0, the timer has -1.0 s left. This tick moves the
        // clock to 7.0, so unpausing puts the expiry at 6.0, and (7 - 6) / 0.25 + 1 = 5 calls are
        // due without any further time.
        Timers.Tick(5.f);
        EXPECT_EQ(Target->Calls, 3);
        Timers.UnPauseTimer(Target->Handle);
        Timers.Tick(0.f);
        EXPECT_EQ(Target->Calls, 8);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(TimerManager, TimerCatchUpStopTest,
                         ::testing::Values(ECallbackAction::Clear, ECallbackAction::Replace,
                                           ECallbackAction::Pause),
                         (FEnumNames<ECallbackAction>{{"Clear", "Replace", "Pause"}}));

TEST_F(TimerManagerTest, ClearingAnotherDueTimerFromACallbackKeepsItFromRunning)
{
    UTimerTarget* First = MakeTarget();
    UTimerTarget* Second = MakeTarget();
    First->OnFire = [&](UTimerTarget&)
    {
        Timers.ClearTimer(Second->Handle);
    };
    // Both expire at 0.5, and the tie goes to the timer set first. First must therefore be set
    // before Second, or Second would run before it could be cleared.
    Set(First, 0.5f, false);
    Set(Second, 0.5f, true);
    Timers.Tick(1.f);
    EXPECT_EQ(First->Calls, 1);
    EXPECT_EQ(Second->Calls, 0);
    EXPECT_FALSE(Second->Handle.IsValid());
    EXPECT_EQ(Timers.GetNumTimers(), 0);
}

// How the target dies: flagged but still in memory, collected, or flagged in the middle of its own
// catch-up. The order must match the suite's name list.
enum class EDeath
{
    FlaggedBeforeDue,
    CollectedBeforeDue,
    FlaggedByItsOwnCall
};

class TimerDeadObjectTest : public TimerManagerTest, public ::testing::WithParamInterface<EDeath>
{
};

TEST_P(TimerDeadObjectTest, TimerOfADeadObjectIsDroppedAndCallsNothing)
{
    UTimerTarget* Target = MakeTarget();
    // The tag and the handle are copied now because the target may be collected before they are
    // checked.
    const int32 Tag = Target->Tag;
    Set(Target, 0.25f, true);
    const FTimerHandle Handle = Target->Handle;
    switch (GetParam())
    {
    case EDeath::FlaggedBeforeDue:
        Target->MarkAsGarbage();
        break;
    case EDeath::CollectedBeforeDue:
        Target->MarkAsGarbage();
        CollectGarbage();
        break;
    case EDeath::FlaggedByItsOwnCall:
        Target->OnFire = [](UTimerTarget& Self)
        {
            Self.MarkAsGarbage();
        };
        break;
    }
    Timers.Tick(1.f); // four calls due
    // The call that flags its own object is logged before the flag is set, so it counts; the other
    // three that were due are not made.
    EXPECT_EQ(ClocksOf(Tag).size(), GetParam() == EDeath::FlaggedByItsOwnCall ? 1u : 0u);
    EXPECT_FALSE(Timers.TimerExists(Handle));
    EXPECT_EQ(Timers.GetNumTimers(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    TimerManager, TimerDeadObjectTest,
    ::testing::Values(EDeath::FlaggedBeforeDue, EDeath::CollectedBeforeDue, EDeath::FlaggedByItsOwnCall),
    (FEnumNames<EDeath>{{"FlaggedBeforeDue", "CollectedBeforeDue", "FlaggedByItsOwnCall"}}));

TEST_F(TimerManagerTest, NoTimerForAnObjectAlreadyDead)
{
    UTimerTarget* Target = MakeTarget();
    Target->MarkAsGarbage();
    Set(Target, 0.25f, true);
    EXPECT_FALSE(Target->Handle.IsValid());
    EXPECT_EQ(Timers.GetNumTimers(), 0);
}

TEST_F(TimerManagerTest, TimerSetDuringAnUpdateWaitsForTheNext)
{
    UTimerTarget* Setter = MakeTarget();
    UTimerTarget* Late = MakeTarget();
    Setter->OnFire = [&](UTimerTarget&)
    {
        // Set while the clock stands at 1.0 with no delay, this timer expires at 1.0 and is
        // already due, yet it is not part of the running update. The later tick of 0 runs it at
        // the same clock.
        Set(Late, 0.25f, false, 0.f);
    };
    Set(Setter, 0.5f, false);
    Timers.Tick(1.f);
    EXPECT_EQ(Late->Calls, 0) << "due at once, but set during the update";
    EXPECT_TRUE(Timers.IsTimerActive(Late->Handle));
    Timers.Tick(0.f);
    EXPECT_EQ(ClocksOf(Late->Tag), (std::vector<double>{1.0}));
}

TEST_F(TimerManagerTest, DueTimersRunByExpiryThenBySetOrder)
{
    UTimerTarget* A = MakeTarget();
    UTimerTarget* B = MakeTarget();
    UTimerTarget* C = MakeTarget();
    UTimerTarget* D = MakeTarget();
    Set(A, 1.f, false);
    Set(B, 0.5f, false);
    Set(C, 1.f, false);
    // The first delay, not the rate, decides the first expiry: D is due at 0.5 like B and was set
    // later, so it runs after B but before A and C, which are due at 1.0.
    Set(D, 9.f, false, 0.5f);
    Timers.Tick(2.f);
    EXPECT_EQ(Log, (std::vector<FCall>{{B->Tag, 2}, {D->Tag, 2}, {A->Tag, 2}, {C->Tag, 2}}));

    // A rescheduled looping timer keeps its place among ties: both are due at 3.0 and Slow was set first.
    Log.clear();
    UTimerTarget* Slow = MakeTarget();
    UTimerTarget* Fast = MakeTarget();
    // The clock stands at 2.0, so Slow is due at 3.0 and Fast at 2.5. After its call Fast is due
    // at 3.0 too, and must still run after Slow.
    Set(Slow, 1.f, true);
    Set(Fast, 0.5f, true);
    Timers.Tick(0.5f);
    Timers.Tick(0.5f);
    EXPECT_EQ(Log, (std::vector<FCall>{{Fast->Tag, 2.5}, {Slow->Tag, 3}, {Fast->Tag, 3}}));
}

TEST_F(TimerManagerTest, PauseKeepsTheRemainingTime)
{
    UTimerTarget* Target = MakeTarget();
    Set(Target, 1.f, true);
    Timers.Tick(0.25f);
    Timers.PauseTimer(Target->Handle);
    EXPECT_TRUE(Timers.TimerExists(Target->Handle));
    EXPECT_TRUE(Timers.IsTimerPaused(Target->Handle));
    EXPECT_FALSE(Timers.IsTimerActive(Target->Handle));
    EXPECT_EQ(Timers.GetNumTimers(), 1);
    Timers.Tick(5.f);
    EXPECT_EQ(Target->Calls, 0);

    // 0.75 s were left: unpaused at 5.25, the next call comes at 6.0.
    Timers.UnPauseTimer(Target->Handle);
    EXPECT_TRUE(Timers.IsTimerActive(Target->Handle));
    // Reaches 5.75, just short of the expiry at 6.0; the next tick lands on it exactly.
    Timers.Tick(0.5f);
    EXPECT_EQ(Target->Calls, 0);
    Timers.Tick(0.25f);
    Timers.Tick(1.f);
    EXPECT_EQ(ClocksOf(Target->Tag), (std::vector<double>{6, 7}));

    // An unset handle is accepted by every call here: pausing and unpausing do nothing, and the
    // queries return false.
    FTimerHandle None;
    Timers.PauseTimer(None);
    Timers.UnPauseTimer(None);
    EXPECT_FALSE(Timers.IsTimerPaused(None));
    EXPECT_FALSE(Timers.IsTimerActive(None));
}

TEST_F(TimerManagerTest, TickFromACallbackDoesNothing)
{
    UTimerTarget* Target = MakeTarget();
    Target->OnFire = [&](UTimerTarget&)
    {
        // The nested tick is ignored as a whole: the clock stays at 0.5 rather than moving on by
        // 5, and only the calls due at 0.25 and 0.5 are made.
        Timers.Tick(5.f);
    };
    Set(Target, 0.25f, true);
    Timers.Tick(0.5f);
    EXPECT_EQ(Timers.GetTime(), 0.5);
    EXPECT_EQ(Target->Calls, 2);
}

TEST_F(TimerManagerTest, CallbackMayDestroyTheManager)
{
    auto Owned = std::make_unique<FTimerManager>();
    UTimerTarget* First = MakeTarget(Owned.get());
    UTimerTarget* Second = MakeTarget(Owned.get());
    First->OnFire = [&](UTimerTarget&)
    {
        // Ends the manager while its Tick is on the stack. First still had three more calls due
        // and Second had its own, so the update has to stop right after this callback without
        // reading the manager again. The targets' Timers pointers must not be used from here on.
        Owned.reset();
    };
    Set(First, 0.25f, true);
    Set(Second, 0.25f, true);
    First->Timers->Tick(1.f);
    EXPECT_EQ(First->Calls, 1);
    EXPECT_EQ(Second->Calls, 0);
}

TEST_F(TimerManagerTest, ClearingMostTimersKeepsTheRestInOrder)
{
    // One-shot timers set in the reverse of their expiry order; clearing or pausing nine in ten leaves
    // the heap mostly stale, which compacts it.
    constexpr int32 Num = 3000;
    std::vector<UTimerTarget*> Pool;
    for (int32 Index = 0; Index < Num; ++Index)
    {
        Pool.push_back(MakeTarget());
        // Expires at 3000 - Index: the last timer set is due at 1, the first at 3000.
        Set(Pool.back(), 1.f, false, static_cast<float>(Num - Index));
    }
    std::vector<FCall> Kept;
    std::vector<FCall> Paused;
    // Walking down from the highest index visits the timers in the order of their expiry, so Kept
    // and Paused come out in the order the calls should run.
    for (int32 Index = Num - 1; Index >= 0; --Index)
    {
        UTimerTarget* Target = Pool[static_cast<size_t>(Index)];
        if (Index % 10 == 0)
        {
            // The time is covered in two ticks of 1500. Index 1500 expires at exactly 1500 and so
            // falls in the first tick, as do all higher ones; lower ones are logged at 3000.
            Kept.push_back({Target->Tag, Index >= Num / 2 ? Num / 2.0 : Num});
        }
        else if (Index % 2 == 0)
        {
            Timers.PauseTimer(Target->Handle);
            Paused.push_back({Target->Tag, 2 * Num});
        }
        else
        {
            Timers.ClearTimer(Target->Handle);
        }
    }
    // Of 3000 timers, 300 are kept, 1200 paused and 1500 cleared. Paused timers still count, so
    // 1500 remain.
    EXPECT_EQ(Timers.GetNumTimers(), static_cast<int32>(Kept.size() + Paused.size()));
    Timers.Tick(Num / 2.f);
    Timers.Tick(Num / 2.f);
    EXPECT_EQ(Log, Kept);

    // Unpaused at 3000 with their time left, they expire at 6000 - Index: all due in one update.
    Log.clear();
    // Goes over the whole pool in index order, the reverse of the expiry order, so the calls below
    // must be sorted by expiry and not by the order of unpausing. For timers that have run or been
    // cleared this does nothing.
    for (UTimerTarget* Target : Pool)
    {
        Timers.UnPauseTimer(Target->Handle);
    }
    Timers.Tick(Num);
    EXPECT_EQ(Log, Paused);
    EXPECT_EQ(Timers.GetNumTimers(), 0);
}

// The timer contract as a plain list of timers, every one looked at in each update. OnCall runs at
// each call, after it is logged, and may act on any timer as a callback would.
class FTimerModel
{
public:
    explicit FTimerModel(const int32 Num) : Timers(static_cast<size_t>(Num)) {}

    // Replaces whatever the index held. Leave comes first so that a catch-up of the old timer
    // stops. The new entry is not marked due, which keeps it out of a running update, and its
    // fresh SetOrder puts it behind earlier timers of equal expiry.
    void Set(const int32 Index, const float Rate, const bool bLoop, const float Delay)
    {
        Leave(Index);
        Timers[Index] = {true, bLoop, false, false, Rate, Clock + (Delay >= 0.f ? Delay : Rate), ++SetOrder};
    }
    void Clear(const int32 Index)
    {
        Leave(Index);
        Timers[Index].bExists = false;
        // Without this, a timer already in the running update's list would still be called.
        Timers[Index].bDue = false;
    }
    // Turns the expiry into the time left: an expiry of 1.0 paused at 0.25 leaves 0.75. The result
    // is negative for an overdue timer, which is then due again as soon as it is unpaused.
    // Dropping bDue means it loses its turn in this update even if it is unpaused before that
    // turn.
    void Pause(const int32 Index)
    {
        FTimer& Timer = Timers[Index];
        if (!Timer.bExists || Timer.bPaused)
        {
            return;
        }
        Timer.bPaused = true;
        Timer.bDue = false;
        if (Index == Executing)
        {
            bStopped = true; // the time left is settled after the batch
            return;
        }
        Timer.Time -= Clock;
    }
    void UnPause(const int32 Index)
    {
        FTimer& Timer = Timers[Index];
        if (!Timer.bExists || !Timer.bPaused)
        {
            return;
        }
        Timer.bPaused = false;
        if (Index == Executing)
        {
            // Paused and unpaused within the same call, the batch carries on. Time was not changed
            // by Pause in this case, so there is nothing to add back.
            bStopped = false;
            return;
        }
        Timer.Time += Clock;
    }

    // Log gets the index of each call's timer.
    void Tick(const float Delta, std::vector<FCall>& Log, const std::function<void(int32)>& OnCall)
    {
        // Advances the clock, collects and sorts the due timers, then runs them. The due list is
        // fixed before the first call; callbacks can take a timer out of it by clearing bDue but
        // cannot add one.
        Clock += Delta;
        std::vector<int32> Due;
        for (size_t Index = 0; Index < Timers.size(); ++Index)
        {
            FTimer& Timer = Timers[Index];
            Timer.bDue = Timer.bExists && !Timer.bPaused && Clock >= Timer.Time;
            if (Timer.bDue)
            {
                Due.push_back(static_cast<int32>(Index));
            }
        }
        std::sort(Due.begin(), Due.end(),
                  [this](int32 L, int32 R)
                  {
                      const FTimer& A = Timers[L];
                      const FTimer& B = Timers[R];
                      // SetOrder differs for every set, so the order is total and ties do not
                      // depend on the sort algorithm.
                      return A.Time != B.Time ? A.Time < B.Time : A.SetOrder < B.SetOrder;
                  });
        for (const int32 Index : Due)
        {
            FTimer& Timer = Timers[Index];
            if (!Timer.bDue)
            {
                continue; // cleared, paused or set again by a call before its turn
            }
            Timer.bDue = false;
            if (!Timer.bLoop)
            {
                // Removed before the call, so that the callback finds the index free and a timer
                // it sets there is not wiped out afterwards.
                Timer.bExists = false;
                Log.push_back({Index, Clock});
                OnCall(Index);
                continue;
            }
            const double Expiry = Timer.Time;
            // One call for the expiry itself and one for each whole rate since. A 0.25 s timer due
            // at 0.25 in a frame ending at 2.0 gives 1.75 / 0.25 + 1 = 8. The count stays a double
            // because a tiny rate can push it beyond any integer type.
            const double Calls = std::trunc((Clock - Expiry) / Timer.Rate) + 1;
            const double Count = std::min(Calls, 10000.0);
            // From here until the batch ends, Pause, UnPause and Leave treat this index specially
            // and tell the loop below to stop through bStopped.
            Executing = Index;
            bStopped = false;
            double Made = 0;
            do
            {
                Log.push_back({Index, Clock});
                OnCall(Index);
                ++Made;
            } while (!bStopped && Made < Count);
            // Leave resets Executing, so a timer cleared, or replaced by a new one at the same
            // index, is not touched. Testing bExists alone would overwrite the expiry of the
            // replacement.
            const bool bStillThere = Executing == Index && Timer.bExists;
            Executing = -1;
            if (bStillThere)
            {
                // A full batch moves on by all the rates owed, including those dropped by the cap.
                // One stopped early moves only by the calls made: 3 of 8 takes an expiry of 0.25
                // to 0.25 + 3 x 0.25 = 1.0, leaving five owed. If it was paused meanwhile, the
                // next line turns the expiry into the time left.
                Timer.Time = Expiry + (Made == Count ? Calls : Made) * Timer.Rate;
                Timer.Time -= Timer.bPaused ? Clock : 0.0;
            }
        }
    }

    bool Exists(const int32 Index) const { return Timers[Index].bExists; }
    bool IsPaused(const int32 Index) const { return Timers[Index].bExists && Timers[Index].bPaused; }
    double GetTime() const { return Clock; }

private:
    // The members are filled by position in Set, so their order matters there.
    struct FTimer
    {
        bool bExists = false;
        bool bLoop = false;
        bool bPaused = false;
        bool bDue = false; // in the running update's due list, and not touched since
        double Rate = 0;
        double Time = 0; // the expiry, or the time left while paused
        uint64 SetOrder = 0;
    };

    // The timer at Index is cleared or replaced: a batch it is running stops.
    void Leave(const int32 Index)
    {
        if (Index == Executing)
        {
            bStopped = true;
            Executing = -1;
        }
    }

    std::vector<FTimer> Timers;
    double Clock = 0;
    uint64 SetOrder = 0;
    // The index of the looping timer whose calls are being made, or -1 outside a batch and once
    // that timer has been cleared or replaced.
    int32 Executing = -1;
    bool bStopped = false;
};

// Drives timers of a pool of targets and the model side by side, and checks that they call alike.
class TimerModelTest : public TimerManagerTest
{
protected:
    // Must run before the other helpers, which need the model. Position i in Pool and index i in
    // the model stand for the same timer from then on.
    void MakePool(const int32 Num)
    {
        for (int32 Index = 0; Index < Num; ++Index)
        {
            Pool.push_back(MakeTarget());
        }
        Model = std::make_unique<FTimerModel>(Num);
    }

    void SetBoth(const int32 Index, const float Rate, const bool bLoop, const float Delay)
    {
        Set(Pool[Index], Rate, bLoop, Delay);
        Model->Set(Index, Rate, bLoop, Delay);
    }
    void ClearBoth(const int32 Index)
    {
        Timers.ClearTimer(Pool[Index]->Handle);
        Model->Clear(Index);
    }
    void PauseBoth(const int32 Index)
    {
        Timers.PauseTimer(Pool[Index]->Handle);
        Model->Pause(Index);
    }
    void UnPauseBoth(const int32 Index)
    {
        Timers.UnPauseTimer(Pool[Index]->Handle);
        Model->UnPause(Index);
    }

    // Ticks both; the model's calls run OnModelCall.
    void TickBoth(
        const float Delta, const std::function<void(int32)>& OnModelCall = [](int32) {})
    {
        std::vector<FCall> Expected;
        // The model finishes its whole update before the manager starts, so the two must not share
        // state that a callback changes.
        Model->Tick(Delta, Expected, OnModelCall);
        for (FCall& Call : Expected)
        {
            // The model logs pool indices while the targets log their tags, so the indices are
            // translated before comparing.
            Call.Tag = Pool[Call.Tag]->Tag;
        }
        Timers.Tick(Delta);
        // This form of mismatch stops at the end of the shorter list, so a missing or extra call
        // at the end is caught by checking both iterators.
        const auto [Ran, Wanted] = std::mismatch(Log.begin(), Log.end(), Expected.begin(), Expected.end());
        ASSERT_TRUE(Ran == Log.end() && Wanted == Expected.end())
            << "update at " << Model->GetTime() << ": call " << (Ran - Log.begin()) << " of " << Log.size()
            << " is "
            << ::testing::PrintToString(Ran == Log.end() ? std::vector<FCall>{}
                                                         : std::vector<FCall>(Ran, Log.end()))
            << ", not "
            << ::testing::PrintToString(Wanted == Expected.end()
                                            ? std::vector<FCall>{}
                                            : std::vector<FCall>(Wanted, Expected.end()));
        // Each update is compared by itself, so its calls must not remain for the next one.
        Log.clear();
    }

    void ExpectSameTimers() const
    {
        int32 Existing = 0;
        for (size_t Index = 0; Index < Pool.size(); ++Index)
        {
            const FTimerHandle Handle = Pool[Index]->Handle;
            const int32 ModelIndex = static_cast<int32>(Index);
            Existing += Model->Exists(ModelIndex) ? 1 : 0;
            EXPECT_EQ(Timers.TimerExists(Handle), Model->Exists(ModelIndex)) << Index;
            EXPECT_EQ(Timers.IsTimerPaused(Handle), Model->IsPaused(ModelIndex)) << Index;
        }
        EXPECT_EQ(Timers.GetNumTimers(), Existing);
        EXPECT_EQ(Timers.GetTime(), Model->GetTime());
    }

    // The array's length is deduced from the argument; the distribution includes both of its ends,
    // hence Num - 1.
    template <typename ValueType, size_t Num> ValueType Pick(const ValueType (&Values)[Num])
    {
        return Values[std::uniform_int_distribution<size_t>(0, Num - 1)(Random)];
    }
    int32 PickTarget() { return std::uniform_int_distribution<int32>(0, int32(Pool.size()) - 1)(Random); }

    std::vector<UTimerTarget*> Pool;
    std::unique_ptr<FTimerModel> Model;
    // A fixed seed makes a failure repeat with the same build, so the step number in its message
    // can be used to find it.
    std::mt19937 Random{20240611};
};

// Thousands of timers set, cleared, paused and unpaused at random between updates: the heap, its
// runs and their compaction must not change what runs.
TEST_F(TimerModelTest, ManyTimersRunAsAPlainScanWould)
{
    constexpr int32 NumTargets = 2000;
    MakePool(NumTargets);
    // Rates, delays and deltas are multiples of 0.25, so both sides compute the clocks exactly and
    // many timers share an expiry.
    const float Rates[] = {0.25f, 0.5f, 0.75f, 1.f, 1.5f};
    const float Delays[] = {-1.f, 0.f, 0.25f, 2.f, 1000.f};
    // From a clock below zero, and sometimes back: expiries of either sign, and across zero.
    const float Deltas[] = {-0.5f, 0.f, 0.25f, 0.5f, 1.f, 3.f};
    // A fatal assertion only leaves the helper it is in; the wrapper ends the test as well, since
    // nothing after a first difference would be meaningful.
    ASSERT_NO_FATAL_FAILURE(TickBoth(-2000.f));
    for (int32 Step = 0; Step < 20000; ++Step)
    {
        const int32 Index = PickTarget();
        // Of ten draws, three set, two clear, one pauses, one unpauses and three tick.
        switch (std::uniform_int_distribution<int32>(0, 9)(Random))
        {
        case 0:
        case 1:
        case 2:
            // The order in which these arguments draw from Random is up to the compiler, but
            // SetBoth hands the drawn values to both sides, so they cannot drift apart.
            SetBoth(Index, Pick(Rates), Random() % 2 == 0, Pick(Delays));
            break;
        case 3:
        case 4:
            ClearBoth(Index);
            break;
        case 5:
            PauseBoth(Index);
            break;
        case 6:
            UnPauseBoth(Index);
            break;
        default:
            ASSERT_NO_FATAL_FAILURE(TickBoth(Pick(Deltas))) << "step " << Step;
            break;
        }
    }
    ExpectSameTimers();
}

// Callbacks that set, clear, pause and unpause timers (their own among them) while the update runs,
// among few timers on a coarse beat so that many share an expiry and join one another's runs out
// of their set order.
TEST_F(TimerModelTest, TimersActedOnByCallbacksRunAsAPlainScanWould)
{
    constexpr int32 NumTargets = 48;
    MakePool(NumTargets);
    const float Rates[] = {0.25f, 0.5f, 1.f};
    const float Delays[] = {-1.f, 0.f, 0.5f, 1.f};
    const float Deltas[] = {0.f, 0.25f, 0.5f, 1.f, 2.f};
    enum class EAct
    {
        Nothing,
        Set,
        Clear,
        Pause,
        UnPause
    };
    struct FAct
    {
        EAct Kind;
        int32 Index;
        float Rate;
        bool bLoop;
        float Delay;
    };
    // What the n-th call does, the same in both since both make the same calls in the same order.
    std::vector<FAct> Script;
    for (int32 Call = 0; Call < 4099; ++Call)
    {
        const int32 Kind = std::uniform_int_distribution<int32>(0, 7)(Random);
        // Draws 1 to 4 pick an action by enumerator value, while 0 and 5 to 7 give Nothing, so
        // about half the calls leave the timers alone.
        Script.push_back({Kind > 4 ? EAct::Nothing : static_cast<EAct>(Kind), PickTarget(), Pick(Rates),
                          Random() % 3 != 0, Pick(Delays)});
    }
    // Two counters, because the model makes all calls of an update before the manager makes its
    // own. Each side walks through the script at its own pace and both must stand at the same
    // place after every update.
    size_t RealCalls = 0;
    size_t ModelCalls = 0;
    auto Act = [this, &Script](size_t& Calls, const bool bModel)
    {
        // Takes the next entry and starts over at the end of the script. If one side made an extra
        // call, all its later actions would be shifted against the other's.
        const FAct& Do = Script[Calls++ % Script.size()];
        switch (Do.Kind)
        {
        case EAct::Nothing:
            break;
        case EAct::Set:
            bModel ? Model->Set(Do.Index, Do.Rate, Do.bLoop, Do.Delay)
                   : Set(Pool[Do.Index], Do.Rate, Do.bLoop, Do.Delay);
            break;
        case EAct::Clear:
            bModel ? Model->Clear(Do.Index) : Timers.ClearTimer(Pool[Do.Index]->Handle);
            break;
        case EAct::Pause:
            bModel ? Model->Pause(Do.Index) : Timers.PauseTimer(Pool[Do.Index]->Handle);
            break;
        case EAct::UnPause:
            bModel ? Model->UnPause(Do.Index) : Timers.UnPauseTimer(Pool[Do.Index]->Handle);
            break;
        }
    };
    for (UTimerTarget* Target : Pool)
    {
        Target->OnFire = [&](UTimerTarget&)
        {
            Act(RealCalls, false);
        };
    }
    for (int32 Step = 0; Step < 20000; ++Step)
    {
        const int32 Index = PickTarget();
        switch (std::uniform_int_distribution<int32>(0, 7)(Random))
        {
        case 0:
        case 1:
            SetBoth(Index, Pick(Rates), Random() % 3 != 0, Pick(Delays));
            break;
        case 2:
            ClearBoth(Index);
            break;
        case 3:
            PauseBoth(Index);
            break;
        case 4:
            UnPauseBoth(Index);
            break;
        default:
            // The index passed in is ignored: what a call does depends only on how many came
            // before it, just as in the targets' OnFire.
            ASSERT_NO_FATAL_FAILURE(TickBoth(Pick(Deltas), [&](int32) { Act(ModelCalls, true); }))
                << "step " << Step;
            break;
        }
    }
    EXPECT_EQ(RealCalls, ModelCalls);
    // Guards against a run in which too few callbacks fired for the comparison to mean much.
    EXPECT_GT(RealCalls, 10000u);
    ExpectSameTimers();
}
} // namespace
