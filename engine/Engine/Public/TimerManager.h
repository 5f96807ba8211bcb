#pragma once

#include "CoreTypes.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

#include <cstring>
#include <type_traits>
#include <vector>

// Names one timer of a timer manager. Invalid by default. Handle values come from one counter
// shared by every manager, so a value is never handed out twice and a handle never names a
// timer of another manager; Slot is where the manager keeps the timer, so that finding it takes
// one compare.
struct FTimerHandle
{
    bool IsValid() const { return Handle != 0; }
    void Invalidate() { *this = FTimerHandle(); }
    bool operator==(const FTimerHandle& Other) const = default;

private:
    friend class FTimerManager;
    uint64 Handle = 0;
    uint32 Slot = 0;
};

// The world's timers: member functions of objects, called after a delay or every Rate seconds
// of timer time. Game thread only.
//
// Tick(DeltaTime) advances the clock (a double) by DeltaTime, then runs every timer that was
// due (clock >= expiry) in order of expiry, ties in the order they were set:
// - a one-shot timer is removed, then called once (inside its callback it no longer exists);
// - a looping timer is called trunc((clock - expiry) / Rate) + 1 times in a row, so a long
//   frame catches up every elapsed rate; the batch stops at once when a call clears, replaces or
//   pauses it, or destroys its object. Its expiry then grows by the calls made times Rate, so a
//   timer paused part-way keeps the calls it still owes for when it is unpaused;
// - one update calls a looping timer at most MaxCatchUpCalls times: a timer that owes more (a
//   long hitch, or a rate far below the frame time, which owes that much again every frame)
//   drops the calls beyond, and its expiry moves on as if it had made them all, so that it stays
//   on its own beat and the next update owes only what elapses in it;
// - a timer whose object no longer resolves (flagged as garbage or freed) is dropped when it
//   comes due and calls nothing;
// - what is set, unpaused or rescheduled during an update waits for the next one: no timer
//   runs more than one batch per update.
// Timers that share an expiry wait in runs, lists in the order they were set, and a four-way
// heap orders the runs by expiry and set order: a due timer costs O(1) while it follows the one
// before it in its run (timers set or re-armed together), else O(log n); each further call of a
// catch-up costs O(1), and an update with nothing due O(1). Clearing or pausing takes a timer out
// of its run at once; a run left empty leaves the heap when it comes to the top, or when empty
// runs are half the heap. Timers and runs live in slot arrays reused through free lists.
class FTimerManager
{
public:
    // The most calls one looping timer makes in one update; the calls it owes beyond are dropped.
    static constexpr uint64 MaxCatchUpCalls = 10000;

    FTimerManager() = default;
    ~FTimerManager();
    FTimerManager(const FTimerManager&) = delete;
    FTimerManager& operator=(const FTimerManager&) = delete;

    // Clears the timer InOutHandle names, then, for a Rate above 0 and a live object, sets a
    // timer of InObj's InTimerMethod, bound through a weak reference, and names it in
    // InOutHandle. The first call comes InFirstDelay seconds from now when InFirstDelay >= 0,
    // else one Rate from now. With a Rate of 0 or less (or NaN), a null or dead object or a
    // null method, no timer is set and InOutHandle is left invalid.
    template <class UserClass>
    void SetTimer(FTimerHandle& InOutHandle, UserClass* InObj, void (UserClass::*InTimerMethod)(),
                  float InRate, bool InbLoop = false, float InFirstDelay = -1.f)
    {
        static_assert(std::is_base_of_v<UObject, UserClass>, "timers call member functions of objects");
        FTimerDelegate Delegate;
        if (InObj && InTimerMethod)
        {
            Delegate.Bind(InObj, InTimerMethod);
        }
        InternalSetTimer(InOutHandle, Delegate, InRate, InbLoop, InFirstDelay);
    }

    // Removes the named timer if it exists (also from inside any callback, its own included)
    // and invalidates the handle.
    void ClearTimer(FTimerHandle& InHandle);
    // The handle names a timer that exists and is not paused (true inside a looping timer's own
    // callback; false inside a one-shot's, which is already removed).
    bool IsTimerActive(FTimerHandle InHandle) const;
    bool IsTimerPaused(FTimerHandle InHandle) const;
    bool TimerExists(FTimerHandle InHandle) const;
    // Pausing keeps the time left until the timer's next call; unpausing resumes from there.
    void PauseTimer(FTimerHandle InHandle);
    void UnPauseTimer(FTimerHandle InHandle);
    // The rate the timer was set with; -1 when the handle names no timer.
    float GetTimerRate(FTimerHandle InHandle) const;

    // Advances the clock by DeltaTime and runs the due timers. A non-finite DeltaTime leaves
    // the clock where it is. A Tick from inside a timer callback does nothing.
    void Tick(float DeltaTime);
    // The timer clock, in seconds.
    double GetTime() const { return Clock; }
    // Timers that exist, paused ones included.
    int32 GetNumTimers() const { return NumTimers; }

private:
    // The bound member function: a weak reference to the object and the member pointer, kept
    // as plain bytes so that the delegate is trivially copyable and can be copied out before a
    // call that may clear its timer.
    struct FTimerDelegate
    {
        TWeakObjectPtr<UObject> Object;
        void (*Invoker)(UObject*, const unsigned char*) = nullptr;
        alignas(void*) unsigned char Method[2 * sizeof(void*)] = {};

        template <class UserClass> void Bind(UserClass* InObj, void (UserClass::*InMethod)())
        {
            static_assert(sizeof(InMethod) <= sizeof(Method));
            Object = TWeakObjectPtr<UObject>(InObj);
            Invoker = &Invoke<UserClass>;
            std::memcpy(Method, &InMethod, sizeof(InMethod));
        }
        template <class UserClass> static void Invoke(UObject* InObj, const unsigned char* InMethod)
        {
            void (UserClass::*Bound)();
            std::memcpy(&Bound, InMethod, sizeof(Bound));
            (static_cast<UserClass*>(InObj)->*Bound)();
        }
    };

    static constexpr uint32 NoIndex = ~uint32(0);

    // One slot of the timer array; free while Handle is 0.
    struct FTimerSlot
    {
        FTimerDelegate Delegate;
        double Expiry = 0.0;    // while running
        double Remaining = 0.0; // while paused
        uint64 Handle = 0;
        float Rate = 0.f;
        // The run that holds the timer while it waits (NoIndex while paused, or while its batch
        // runs), and its neighbours there.
        uint32 Run = NoIndex;
        uint32 Prev = NoIndex;
        uint32 Next = NoIndex;
        bool bLoop = false;
        bool bPaused = false;
    };

    // Waiting timers of one expiry, a list through their slots in the order they were set (rising
    // handles): one heap entry serves them all.
    struct FTimerRun
    {
        double Expiry = 0.0;
        // The last handle that joined; only a later one may join, which keeps the list in order.
        uint64 LastHandle = 0;
        uint32 Head = NoIndex;
        uint32 Tail = NoIndex;
        // Else pending: made during an update, and held out of the heap until the update ends.
        bool bInHeap = false;
    };

    // Heap order: earliest expiry first, then the earliest set. Handle is at most the handle of the
    // run's first timer, which grows when timers leave the front: the top is keyed again before it
    // runs.
    struct FQueueEntry
    {
        uint64 Order; // the run's expiry, as an integer in the same order
        uint64 Handle;
        uint32 Run;
    };

    void InternalSetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float Rate, bool bLoop,
                          float FirstDelay);
    FTimerSlot* FindTimer(FTimerHandle Handle);
    const FTimerSlot* FindTimer(FTimerHandle Handle) const;
    uint32 AllocateSlot();
    void FreeSlot(uint32 Slot);
    uint32 AllocateRun(double Expiry);
    void FreeRun(uint32 Run);
    // Puts the timer at the end of a run of its expiry: the one the last timer joined if it may,
    // else a new one, into the heap or while ticking into the pending list.
    void Enqueue(uint32 Slot);
    // Takes the timer out of its run, if it is in one.
    void Unlink(FTimerSlot& Timer);
    // Runs the due timers in order; false once a callback has destroyed the manager (bDestroyed is
    // the running Tick's flag).
    bool RunDueTimers(const bool& bDestroyed);
    // Runs the batch of a due timer just taken out of its run; false as above.
    bool RunDueTimer(uint32 Slot, const bool& bDestroyed);
    void MakeHeap();
    void PushHeap(const FQueueEntry& Entry);
    void PopHeap();
    // Moves Entry up from the heap slot Hole to where it belongs.
    void SiftUp(size_t Hole, const FQueueEntry& Entry);
    // Moves Entry down from the heap slot Hole to where it belongs.
    void SiftDown(size_t Hole, const FQueueEntry& Entry);
    void FlushPending();
    void CompactIfStale();

    std::vector<FTimerSlot> Slots;
    std::vector<uint32> FreeSlots;
    std::vector<FTimerRun> Runs;
    std::vector<uint32> FreeRuns;
    std::vector<FQueueEntry> Heap;
    // The runs made during the running update.
    std::vector<uint32> Pending;
    // The run the last enqueued timer joined or began, or NoIndex.
    uint32 OpenRun = NoIndex;
    size_t EmptyRunsInHeap = 0;
    int32 NumTimers = 0;
    double Clock = 0.0;
    bool bTicking = false;
    // The looping timer whose batch is running, and whether a call has cleared, replaced or
    // paused it: the batch tests this flag instead of finding the timer again after each call.
    uint64 ExecutingHandle = 0;
    bool bExecutingStopped = false;
    // Set by the running Tick, so that a callback destroying the manager stops it.
    bool* DestroyedDuringTick = nullptr;
};
