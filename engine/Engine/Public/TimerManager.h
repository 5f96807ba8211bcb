#pragma once

#include "CoreTypes.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

// Names one timer of a timer manager. Invalid by default. Handle values come from one counter
// shared by every manager, so a value is never handed out twice and a handle never names a
// timer of another manager.
struct FTimerHandle
{
    bool IsValid() const { return Handle != 0; }
    void Invalidate() { Handle = 0; }
    bool operator==(const FTimerHandle& Other) const = default;

private:
    friend class FTimerManager;
    uint64 Handle = 0;
};

// The world's timers: member functions of objects, called after a delay or every Rate seconds
// of timer time. Game thread only.
//
// Tick(DeltaTime) advances the clock (a double) by DeltaTime, then runs every timer that was
// due (clock >= expiry) in order of expiry, ties in the order they were set:
// - a one-shot timer is removed, then called once (inside its callback it no longer exists);
// - a looping timer is called trunc((clock - expiry) / Rate) + 1 times in a row, so a long
//   frame catches up every elapsed rate; the run stops at once when a call clears, replaces or
//   pauses it, or destroys its object. Its expiry then grows by the calls made times Rate, so a
//   timer paused part-way keeps the calls it still owes for when it is unpaused;
// - a timer whose object no longer resolves (flagged as garbage or freed) is dropped when it
//   comes due and calls nothing;
// - what is set, unpaused or rescheduled during an update waits for the next one: no timer
//   runs more than one batch per update.
// Each due timer costs O(log n) (a binary heap keyed by expiry and set order, with cleared
// entries dropped lazily); an update with nothing due costs O(1).
class FTimerManager
{
public:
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
    int32 GetNumTimers() const { return static_cast<int32>(Timers.size()); }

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

    struct FTimerData
    {
        FTimerDelegate Delegate;
        double Expiry = 0.0;    // while running
        double Remaining = 0.0; // while paused
        float Rate = 0.f;
        bool bLoop = false;
        bool bPaused = false;
        bool bQueuedInHeap = false; // where the entry named by QueueToken sits: heap or pending
        uint64 QueueToken = 0;      // the timer's one live queue entry, 0 when it has none
    };

    // Heap order: earliest expiry first, then the earliest set (the lowest handle value).
    struct FQueueEntry
    {
        double Expiry;
        uint64 Id;
        uint64 Token;
    };

    void InternalSetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float Rate, bool bLoop,
                          float FirstDelay);
    FTimerData* FindTimer(uint64 Id);
    const FTimerData* FindTimer(uint64 Id) const;
    void RemoveTimer(uint64 Id);
    // Gives the timer a new live entry: into the heap, or while ticking into the pending list.
    void Enqueue(uint64 Id, FTimerData& Timer);
    // Makes the timer's live entry stale, if it has one.
    void Dequeue(FTimerData& Timer);
    bool IsLiveEntry(const FQueueEntry& Entry) const;
    void PushHeap(const FQueueEntry& Entry);
    void PopHeap();
    void FlushPending();
    void CompactIfStale();
    // Runs the batch of a due timer just taken off the heap; false once a callback has destroyed
    // the manager (bDestroyed is the running Tick's flag).
    bool RunDueTimer(uint64 Id, FTimerData& Timer, const bool& bDestroyed);

    std::unordered_map<uint64, FTimerData> Timers;
    std::vector<FQueueEntry> Heap;
    std::vector<FQueueEntry> Pending;
    size_t StaleInHeap = 0;
    uint64 NextQueueToken = 1;
    double Clock = 0.0;
    uint64 ExecutingId = 0;
    bool bTicking = false;
    // Set by the running Tick, so that a callback destroying the manager stops it.
    bool* DestroyedDuringTick = nullptr;
};
