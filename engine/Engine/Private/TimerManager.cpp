#include "TimerManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace
{
// Shared by every manager: a handle value is never reused, nor valid in two managers.
std::atomic<uint64> NextTimerId{1};

// The standard heap keeps its greatest element on top: "greatest" here is the entry that runs
// first, the earliest expiry and, on a tie, the earliest set.
constexpr auto RunsAfter = [](const auto& A, const auto& B)
{
    return A.Expiry != B.Expiry ? A.Expiry > B.Expiry : A.Id > B.Id;
};

// Below this size a heap full of stale entries costs less than compacting it.
constexpr size_t MinHeapToCompact = 64;
} // namespace

FTimerManager::~FTimerManager()
{
    if (DestroyedDuringTick)
    {
        *DestroyedDuringTick = true;
    }
}

void FTimerManager::InternalSetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float Rate,
                                     bool bLoop, float FirstDelay)
{
    ClearTimer(InOutHandle);
    if (!(Rate > 0.f) || !Delegate.Invoker || !Delegate.Object.Get())
    {
        return;
    }
    const uint64 Id = NextTimerId.fetch_add(1, std::memory_order_relaxed);
    FTimerData& Timer = Timers[Id];
    Timer.Delegate = Delegate;
    Timer.Rate = Rate;
    Timer.bLoop = bLoop;
    Timer.Expiry = Clock + (FirstDelay >= 0.f ? static_cast<double>(FirstDelay) : static_cast<double>(Rate));
    Enqueue(Id, Timer);
    InOutHandle.Handle = Id;
}

void FTimerManager::ClearTimer(FTimerHandle& InHandle)
{
    if (InHandle.IsValid())
    {
        RemoveTimer(InHandle.Handle);
    }
    InHandle.Invalidate();
}

bool FTimerManager::IsTimerActive(FTimerHandle InHandle) const
{
    const FTimerData* Timer = FindTimer(InHandle.Handle);
    return Timer && !Timer->bPaused;
}

bool FTimerManager::IsTimerPaused(FTimerHandle InHandle) const
{
    const FTimerData* Timer = FindTimer(InHandle.Handle);
    return Timer && Timer->bPaused;
}

bool FTimerManager::TimerExists(FTimerHandle InHandle) const
{
    return FindTimer(InHandle.Handle) != nullptr;
}

void FTimerManager::PauseTimer(FTimerHandle InHandle)
{
    FTimerData* Timer = FindTimer(InHandle.Handle);
    if (!Timer || Timer->bPaused)
    {
        return;
    }
    Timer->bPaused = true;
    if (InHandle.Handle == ExecutingId)
    {
        // Off the heap already; its batch stops after this call and settles the time left.
        return;
    }
    Timer->Remaining = Timer->Expiry - Clock;
    Dequeue(*Timer);
    CompactIfStale();
}

void FTimerManager::UnPauseTimer(FTimerHandle InHandle)
{
    FTimerData* Timer = FindTimer(InHandle.Handle);
    if (!Timer || !Timer->bPaused)
    {
        return;
    }
    Timer->bPaused = false;
    if (InHandle.Handle == ExecutingId)
    {
        // Paused and unpaused by its own callback: the batch goes on.
        return;
    }
    Timer->Expiry = Clock + Timer->Remaining;
    Enqueue(InHandle.Handle, *Timer);
}

float FTimerManager::GetTimerRate(FTimerHandle InHandle) const
{
    const FTimerData* Timer = FindTimer(InHandle.Handle);
    return Timer ? Timer->Rate : -1.f;
}

void FTimerManager::Tick(float DeltaTime)
{
    if (bTicking)
    {
        return;
    }
    if (std::isfinite(DeltaTime))
    {
        Clock += static_cast<double>(DeltaTime);
    }
    bool bDestroyed = false;
    DestroyedDuringTick = &bDestroyed;
    bTicking = true;
    while (!Heap.empty() && Heap.front().Expiry <= Clock)
    {
        const FQueueEntry Top = Heap.front();
        PopHeap();
        FTimerData* Timer = FindTimer(Top.Id);
        if (!Timer || Timer->QueueToken != Top.Token)
        {
            --StaleInHeap;
            continue;
        }
        Timer->QueueToken = 0;
        if (!RunDueTimer(Top.Id, *Timer, bDestroyed))
        {
            return; // a callback destroyed this manager: touch nothing of it
        }
    }
    bTicking = false;
    DestroyedDuringTick = nullptr;
    FlushPending();
    CompactIfStale();
}

bool FTimerManager::RunDueTimer(uint64 Id, FTimerData& Timer, const bool& bDestroyed)
{
    UObject* Object = Timer.Delegate.Object.Get();
    if (!Object)
    {
        Timers.erase(Id);
        return true;
    }
    // Copied out: a call may clear the timer and free its data.
    const FTimerDelegate Delegate = Timer.Delegate;
    if (!Timer.bLoop)
    {
        Timers.erase(Id);
        Delegate.Invoker(Object, Delegate.Method);
        return !bDestroyed;
    }

    const double Rate = static_cast<double>(Timer.Rate);
    const double Expiry = Timer.Expiry;
    const double Calls = std::trunc((Clock - Expiry) / Rate) + 1.0;
    constexpr double CountLimit = static_cast<double>(std::numeric_limits<uint64>::max());
    const uint64 Count = Calls < CountLimit ? static_cast<uint64>(Calls) : std::numeric_limits<uint64>::max();

    ExecutingId = Id;
    uint64 Made = 0;
    FTimerData* Live = nullptr;
    for (;;)
    {
        Delegate.Invoker(Object, Delegate.Method);
        ++Made;
        if (bDestroyed)
        {
            return false;
        }
        Live = FindTimer(Id);
        if (!Live || Live->bPaused || Made == Count)
        {
            break;
        }
        Object = Delegate.Object.Get();
        if (!Object)
        {
            Timers.erase(Id);
            Live = nullptr;
            break;
        }
    }
    ExecutingId = 0;

    if (Live)
    {
        // One step for the whole batch, however many rates it caught up.
        Live->Expiry = Expiry + static_cast<double>(Made) * Rate;
        if (Live->bPaused)
        {
            Live->Remaining = Live->Expiry - Clock;
        }
        else
        {
            Enqueue(Id, *Live);
        }
    }
    return true;
}

FTimerManager::FTimerData* FTimerManager::FindTimer(uint64 Id)
{
    const auto It = Timers.find(Id);
    return It == Timers.end() ? nullptr : &It->second;
}

const FTimerManager::FTimerData* FTimerManager::FindTimer(uint64 Id) const
{
    return const_cast<FTimerManager*>(this)->FindTimer(Id);
}

void FTimerManager::RemoveTimer(uint64 Id)
{
    const auto It = Timers.find(Id);
    if (It == Timers.end())
    {
        return;
    }
    Dequeue(It->second);
    Timers.erase(It);
    CompactIfStale();
}

void FTimerManager::Enqueue(uint64 Id, FTimerData& Timer)
{
    Timer.QueueToken = NextQueueToken++;
    const FQueueEntry Entry{Timer.Expiry, Id, Timer.QueueToken};
    // Held back while ticking, so that nothing set or rescheduled runs in the same update.
    Timer.bQueuedInHeap = !bTicking;
    if (bTicking)
    {
        Pending.push_back(Entry);
    }
    else
    {
        PushHeap(Entry);
    }
}

void FTimerManager::Dequeue(FTimerData& Timer)
{
    if (Timer.QueueToken != 0 && Timer.bQueuedInHeap)
    {
        ++StaleInHeap;
    }
    Timer.QueueToken = 0;
}

bool FTimerManager::IsLiveEntry(const FQueueEntry& Entry) const
{
    const FTimerData* Timer = FindTimer(Entry.Id);
    return Timer && Timer->QueueToken == Entry.Token;
}

void FTimerManager::PushHeap(const FQueueEntry& Entry)
{
    Heap.push_back(Entry);
    std::push_heap(Heap.begin(), Heap.end(), RunsAfter);
}

void FTimerManager::PopHeap()
{
    std::pop_heap(Heap.begin(), Heap.end(), RunsAfter);
    Heap.pop_back();
}

void FTimerManager::FlushPending()
{
    for (const FQueueEntry& Entry : Pending)
    {
        if (IsLiveEntry(Entry))
        {
            FindTimer(Entry.Id)->bQueuedInHeap = true;
            PushHeap(Entry);
        }
    }
    Pending.clear();
}

void FTimerManager::CompactIfStale()
{
    if (Heap.size() < MinHeapToCompact || StaleInHeap * 2 <= Heap.size())
    {
        return;
    }
    std::erase_if(Heap, [this](const FQueueEntry& Entry) { return !IsLiveEntry(Entry); });
    std::make_heap(Heap.begin(), Heap.end(), RunsAfter);
    StaleInHeap = 0;
}
