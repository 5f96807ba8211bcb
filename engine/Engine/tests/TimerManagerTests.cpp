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
struct FCall
{
    int32 Tag;
    double Clock;
    bool operator==(const FCall& Other) const = default;
};

// Logs every call with the timer clock; OnFire lets a test act from inside the callback.
class UTimerTarget : public UObject
{
    DECLARE_ENGINE_CLASS(UTimerTarget, UObject)

public:
    UTimerTarget() = default;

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
        return Names.at(static_cast<size_t>(Info.param));
    }
};

IMPLEMENT_ENGINE_CLASS(UTimerTarget, "/Script/TimerManagerTests", "TimerTarget", CLASS_None, CASTCLASS_None,
                       "Engine")

class TimerManagerTest : public ::testing::Test
{
protected:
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
    EXPECT_EQ(Other.GetTimerRate(Mine->Handle), -1.f);
    FTimerHandle Copy = Mine->Handle;
    Other.PauseTimer(Copy);
    Other.ClearTimer(Copy);
    EXPECT_TRUE(Other.IsTimerActive(Theirs->Handle));
    EXPECT_TRUE(Timers.IsTimerActive(Mine->Handle));
    Other.ClearTimer(Theirs->Handle);
}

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
    EXPECT_EQ(Timers.TimerExists(Target->Handle), Case.bLoop);
}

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
    Target->Log = nullptr;
    Timers.Tick(1048576.f);
    Set(Target, 1e-30f, true);
    int32 Before = 0;
    for (const float Delta : {1.f / 60.f, 1.f / 60.f, 1.f, 0.f, 3600.f, 1.f / 60.f})
    {
        Timers.Tick(Delta);
        EXPECT_LE(Target->Calls - Before, 10000) << Delta;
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
    for (const float Rate : {0.f, -0.5f, std::numeric_limits<float>::quiet_NaN()})
    {
        UTimerTarget* Target = MakeTarget();
        Set(Target, Rate, true);
        EXPECT_FALSE(Target->Handle.IsValid()) << Rate;
        EXPECT_EQ(Timers.GetNumTimers(), 0);

        Set(Target, 0.25f, true);
        const FTimerHandle Running = Target->Handle;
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
        Timers.ClearTimer(Target->Handle);
    }
}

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
    Set(First, 0.5f, false);
    Set(Second, 0.5f, true);
    Timers.Tick(1.f);
    EXPECT_EQ(First->Calls, 1);
    EXPECT_EQ(Second->Calls, 0);
    EXPECT_FALSE(Second->Handle.IsValid());
    EXPECT_EQ(Timers.GetNumTimers(), 0);
}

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
    Set(D, 9.f, false, 0.5f);
    Timers.Tick(2.f);
    EXPECT_EQ(Log, (std::vector<FCall>{{B->Tag, 2}, {D->Tag, 2}, {A->Tag, 2}, {C->Tag, 2}}));

    // A rescheduled looping timer keeps its place among ties: both are due at 3.0 and Slow was set first.
    Log.clear();
    UTimerTarget* Slow = MakeTarget();
    UTimerTarget* Fast = MakeTarget();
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
    Timers.Tick(0.5f);
    EXPECT_EQ(Target->Calls, 0);
    Timers.Tick(0.25f);
    Timers.Tick(1.f);
    EXPECT_EQ(ClocksOf(Target->Tag), (std::vector<double>{6, 7}));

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
        Set(Pool.back(), 1.f, false, static_cast<float>(Num - Index));
    }
    std::vector<FCall> Kept;
    std::vector<FCall> Paused;
    for (int32 Index = Num - 1; Index >= 0; --Index)
    {
        UTimerTarget* Target = Pool[static_cast<size_t>(Index)];
        if (Index % 10 == 0)
        {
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
    EXPECT_EQ(Timers.GetNumTimers(), static_cast<int32>(Kept.size() + Paused.size()));
    Timers.Tick(Num / 2.f);
    Timers.Tick(Num / 2.f);
    EXPECT_EQ(Log, Kept);

    // Unpaused at 3000 with their time left, they expire at 6000 - Index: all due in one update.
    Log.clear();
    for (UTimerTarget* Target : Pool)
    {
        Timers.UnPauseTimer(Target->Handle);
    }
    Timers.Tick(Num);
    EXPECT_EQ(Log, Paused);
    EXPECT_EQ(Timers.GetNumTimers(), 0);
}

// Thousands of timers set, cleared, paused and unpaused at random, against a plain list that scans
// every timer each update: the heap, its stale entries and their compaction must not change what runs.
TEST_F(TimerManagerTest, ManyTimersRunAsAPlainScanWould)
{
    struct FModelTimer
    {
        bool bExists = false;
        bool bLoop = false;
        bool bPaused = false;
        double Rate = 0;
        double Expiry = 0; // or the time left while paused
        uint64 SetOrder = 0;
    };
    constexpr int32 NumTargets = 2000;
    std::vector<UTimerTarget*> Pool;
    for (int32 Index = 0; Index < NumTargets; ++Index)
    {
        Pool.push_back(MakeTarget());
    }
    std::vector<FModelTimer> Model(NumTargets);
    std::vector<FCall> Expected;
    double Clock = 0;
    uint64 SetOrder = 0;

    std::mt19937 Random(20240611);
    const float Rates[] = {0.25f, 0.5f, 0.75f, 1.f, 1.5f};
    const float Delays[] = {-1.f, 0.f, 0.25f, 2.f, 1000.f};
    const float Deltas[] = {0.f, 0.25f, 0.5f, 1.f, 3.f};
    auto Pick = [&Random](const auto& Values)
    {
        return Values[std::uniform_int_distribution<size_t>(0, std::size(Values) - 1)(Random)];
    };

    for (int32 Step = 0; Step < 20000; ++Step)
    {
        const int32 Index = std::uniform_int_distribution<int32>(0, NumTargets - 1)(Random);
        UTimerTarget* Target = Pool[static_cast<size_t>(Index)];
        FModelTimer& Timer = Model[static_cast<size_t>(Index)];
        switch (std::uniform_int_distribution<int32>(0, 9)(Random))
        {
        case 0:
        case 1:
        case 2:
        {
            const float Rate = Pick(Rates);
            const float Delay = Pick(Delays);
            const bool bLoop = Random() % 2 == 0;
            Set(Target, Rate, bLoop, Delay);
            Timer = {true, bLoop, false, Rate, Clock + (Delay >= 0.f ? Delay : Rate), ++SetOrder};
            break;
        }
        case 3:
        case 4:
            Timers.ClearTimer(Target->Handle);
            Timer.bExists = false;
            break;
        case 5:
            Timers.PauseTimer(Target->Handle);
            if (Timer.bExists && !Timer.bPaused)
            {
                Timer.bPaused = true;
                Timer.Expiry -= Clock;
            }
            break;
        case 6:
            Timers.UnPauseTimer(Target->Handle);
            if (Timer.bExists && Timer.bPaused)
            {
                Timer.bPaused = false;
                Timer.Expiry += Clock;
            }
            break;
        default:
        {
            const float Delta = Pick(Deltas);
            Clock += Delta;
            std::vector<int32> Due;
            for (int32 Candidate = 0; Candidate < NumTargets; ++Candidate)
            {
                const FModelTimer& Each = Model[static_cast<size_t>(Candidate)];
                if (Each.bExists && !Each.bPaused && Clock >= Each.Expiry)
                {
                    Due.push_back(Candidate);
                }
            }
            std::sort(Due.begin(), Due.end(),
                      [&Model](int32 L, int32 R)
                      {
                          const FModelTimer& A = Model[static_cast<size_t>(L)];
                          const FModelTimer& B = Model[static_cast<size_t>(R)];
                          return A.Expiry != B.Expiry ? A.Expiry < B.Expiry : A.SetOrder < B.SetOrder;
                      });
            for (const int32 Ran : Due)
            {
                FModelTimer& Each = Model[static_cast<size_t>(Ran)];
                const double Count = Each.bLoop ? std::trunc((Clock - Each.Expiry) / Each.Rate) + 1 : 1;
                for (double Call = 0; Call < Count; ++Call)
                {
                    Expected.push_back({Pool[static_cast<size_t>(Ran)]->Tag, Clock});
                }
                Each.Expiry += Count * Each.Rate;
                Each.bExists = Each.bLoop;
            }
            Timers.Tick(Delta);
            ASSERT_EQ(Log, Expected) << "update " << Step;
            Log.clear();
            Expected.clear();
            break;
        }
        }
    }
    int32 Existing = 0;
    for (int32 Index = 0; Index < NumTargets; ++Index)
    {
        const FModelTimer& Timer = Model[static_cast<size_t>(Index)];
        const FTimerHandle Handle = Pool[static_cast<size_t>(Index)]->Handle;
        Existing += Timer.bExists ? 1 : 0;
        EXPECT_EQ(Timers.TimerExists(Handle), Timer.bExists);
        EXPECT_EQ(Timers.IsTimerPaused(Handle), Timer.bExists && Timer.bPaused);
    }
    EXPECT_EQ(Timers.GetNumTimers(), Existing);
    EXPECT_EQ(Timers.GetTime(), Clock);
}
} // namespace
