#include "TimerManager.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
// Shared by every manager: a handle value is never reused, nor valid in two managers.
std::atomic<uint64> NextTimerId{1};

// An expiry as an unsigned integer in the same order (-0 as +0; an expiry is never NaN): a heap
// key, this above the handle, then compares as one 128-bit integer, without a branch.
uint64 OrderOf(const double Expiry)
{
    const uint64 Bits = std::bit_cast<uint64>(Expiry + 0.0);
    return Bits ^ (static_cast<uint64>(static_cast<int64>(Bits) >> 63) | (uint64(1) << 63));
}

// Earliest expiry first, ties to the earliest set.
bool RunsBefore(const auto& A, const auto& B)
{
    using FKey = unsigned __int128;
    return ((FKey(A.Order) << 64) | A.Handle) < ((FKey(B.Order) << 64) | B.Handle);
}

// A four-way heap: half the levels of a binary one, and each level's children compared side by
// side, since popping is bound by each level's load waiting on the one above.
constexpr size_t HeapArity = 4;

// Below this size a heap full of empty runs costs less than compacting it.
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
    const uint32 Slot = AllocateSlot();
    FTimerSlot& Timer = Slots[Slot];
    Timer.Handle = NextTimerId.fetch_add(1, std::memory_order_relaxed);
    Timer.Delegate = Delegate;
    Timer.Rate = Rate;
    Timer.bLoop = bLoop;
    Timer.Expiry = Clock + (FirstDelay >= 0.f ? static_cast<double>(FirstDelay) : static_cast<double>(Rate));
    Enqueue(Slot);
    InOutHandle.Handle = Timer.Handle;
    InOutHandle.Slot = Slot;
}

void FTimerManager::ClearTimer(FTimerHandle& InHandle)
{
    if (FindTimer(InHandle))
    {
        FreeSlot(InHandle.Slot);
        CompactIfStale();
    }
    InHandle.Invalidate();
}

bool FTimerManager::IsTimerActive(FTimerHandle InHandle) const
{
    const FTimerSlot* Timer = FindTimer(InHandle);
    return Timer && !Timer->bPaused;
}

bool FTimerManager::IsTimerPaused(FTimerHandle InHandle) const
{
    const FTimerSlot* Timer = FindTimer(InHandle);
    return Timer && Timer->bPaused;
}

bool FTimerManager::TimerExists(FTimerHandle InHandle) const
{
    return FindTimer(InHandle) != nullptr;
}

void FTimerManager::PauseTimer(FTimerHandle InHandle)
{
    FTimerSlot* Timer = FindTimer(InHandle);
    if (!Timer || Timer->bPaused)
    {
        return;
    }
    Timer->bPaused = true;
    if (InHandle.Handle == ExecutingHandle)
    {
        // Off the heap already; its batch stops after this call and settles the time left.
        bExecutingStopped = true;
        return;
    }
    Timer->Remaining = Timer->Expiry - Clock;
    Unlink(*Timer);
    CompactIfStale();
}

void FTimerManager::UnPauseTimer(FTimerHandle InHandle)
{
    FTimerSlot* Timer = FindTimer(InHandle);
    if (!Timer || !Timer->bPaused)
    {
        return;
    }
    Timer->bPaused = false;
    if (InHandle.Handle == ExecutingHandle)
    {
        // Paused and unpaused by its own callback, which cannot have cleared it: the batch goes on.
        bExecutingStopped = false;
        return;
    }
    Timer->Expiry = Clock + Timer->Remaining;
    Enqueue(InHandle.Slot);
}

float FTimerManager::GetTimerRate(FTimerHandle InHandle) const
{
    const FTimerSlot* Timer = FindTimer(InHandle);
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
    // What is enqueued from now on goes into pending runs, never into a run of the heap.
    OpenRun = NoIndex;
    if (!RunDueTimers(bDestroyed))
    {
        return; // a callback destroyed this manager: touch nothing of it
    }
    bTicking = false;
    DestroyedDuringTick = nullptr;
    FlushPending();
    CompactIfStale();
}

bool FTimerManager::RunDueTimers(const bool& bDestroyed)
{
    // While the update runs, the heap does not change but here: what callbacks set goes into
    // pending runs, and what they clear leaves its run only.
    const uint64 Now = OrderOf(Clock);
    while (!Heap.empty() && Heap.front().Order <= Now)
    {
        const FQueueEntry Top = Heap.front();
        uint32 Slot = Runs[Top.Run].Head;
        if (Slot == NoIndex)
        {
            PopHeap();
            --EmptyRunsInHeap;
            FreeRun(Top.Run);
            continue;
        }
        if (Slots[Slot].Handle != Top.Handle)
        {
            // Timers have left the run's front since it was keyed.
            SiftDown(0, FQueueEntry{Top.Order, Slots[Slot].Handle, Top.Run});
            continue;
        }
        // The top run's first timer runs next, and so do the ones after it as long as they come
        // before the first timer of every other run: before the least key among the top's children,
        // since keys only grow while the update runs.
        uint64 Bound = std::numeric_limits<uint64>::max();
        for (size_t Child = 1; Child <= HeapArity && Child < Heap.size(); ++Child)
        {
            if (Heap[Child].Order == Top.Order)
            {
                Bound = std::min(Bound, Heap[Child].Handle);
            }
        }
        do
        {
            Unlink(Slots[Slot]);
            if (!RunDueTimer(Slot, bDestroyed))
            {
                return false;
            }
            Slot = Runs[Top.Run].Head;
        } while (Slot != NoIndex && Slots[Slot].Handle < Bound);
    }
    return true;
}

bool FTimerManager::RunDueTimer(uint32 Slot, const bool& bDestroyed)
{
    const FTimerSlot& Timer = Slots[Slot];
    UObject* Object = Timer.Delegate.Object.Get();
    if (!Object)
    {
        FreeSlot(Slot);
        return true;
    }
    // Copied out: a call may clear the timer, reuse its slot or grow the slot array.
    const FTimerDelegate Delegate = Timer.Delegate;
    if (!Timer.bLoop)
    {
        FreeSlot(Slot);
        Delegate.Invoker(Object, Delegate.Method);
        return !bDestroyed;
    }

    const uint64 Handle = Timer.Handle;
    const double Rate = static_cast<double>(Timer.Rate);
    const double Expiry = Timer.Expiry;
    const double Calls = std::trunc((Clock - Expiry) / Rate) + 1.0;
    // A frame can be far longer than a rate (a rate set in a frame of 1e-30 s, then a frame of 1 s):
    // one update makes at most MaxCatchUpCalls calls.
    const uint64 Count = Calls < double(MaxCatchUpCalls) ? static_cast<uint64>(Calls) : MaxCatchUpCalls;

    ExecutingHandle = Handle;
    bExecutingStopped = false;
    uint64 Made = 0;
    for (;;)
    {
        Delegate.Invoker(Object, Delegate.Method);
        ++Made;
        if (bDestroyed)
        {
            return false;
        }
        if (bExecutingStopped || Made == Count)
        {
            break;
        }
        Object = Delegate.Object.Get();
        if (!Object)
        {
            break;
        }
    }
    ExecutingHandle = 0;
    bExecutingStopped = false;

    FTimerSlot& Live = Slots[Slot];
    if (Live.Handle != Handle)
    {
        return true; // cleared or replaced by a call
    }
    if (!Object)
    {
        FreeSlot(Slot);
        return true;
    }
    // One step for the whole batch, however many rates it caught up. A batch that reached the cap
    // settles the dropped calls too, so that no debt carries over: a rate lost in the rounding of
    // its expiry would otherwise leave the expiry where it is, owing the same calls for ever.
    const double Settled = Made == Count ? Calls : static_cast<double>(Made);
    Live.Expiry = Expiry + Settled * Rate;
    if (Live.bPaused)
    {
        Live.Remaining = Live.Expiry - Clock;
    }
    else
    {
        Enqueue(Slot);
    }
    return true;
}

FTimerManager::FTimerSlot* FTimerManager::FindTimer(FTimerHandle Handle)
{
    if (Handle.Handle == 0 || Handle.Slot >= Slots.size())
    {
        return nullptr;
    }
    FTimerSlot& Timer = Slots[Handle.Slot];
    return Timer.Handle == Handle.Handle ? &Timer : nullptr;
}

const FTimerManager::FTimerSlot* FTimerManager::FindTimer(FTimerHandle Handle) const
{
    return const_cast<FTimerManager*>(this)->FindTimer(Handle);
}

uint32 FTimerManager::AllocateSlot()
{
    ++NumTimers;
    if (!FreeSlots.empty())
    {
        const uint32 Slot = FreeSlots.back();
        FreeSlots.pop_back();
        return Slot;
    }
    Slots.emplace_back();
    // Room for every slot to be free: freeing one, as a fire may, never allocates.
    FreeSlots.reserve(Slots.capacity());
    return static_cast<uint32>(Slots.size() - 1);
}

void FTimerManager::FreeSlot(uint32 Slot)
{
    FTimerSlot& Timer = Slots[Slot];
    Unlink(Timer);
    if (Timer.Handle == ExecutingHandle)
    {
        bExecutingStopped = true;
    }
    Timer = FTimerSlot();
    FreeSlots.push_back(Slot);
    --NumTimers;
}

uint32 FTimerManager::AllocateRun(const double Expiry)
{
    uint32 Index;
    if (!FreeRuns.empty())
    {
        Index = FreeRuns.back();
        FreeRuns.pop_back();
    }
    else
    {
        Runs.emplace_back();
        // Room for every run to be free: freeing one while the update runs never allocates.
        FreeRuns.reserve(Runs.capacity());
        Index = static_cast<uint32>(Runs.size() - 1);
    }
    Runs[Index] = FTimerRun();
    Runs[Index].Expiry = Expiry;
    return Index;
}

void FTimerManager::FreeRun(const uint32 Run)
{
    if (OpenRun == Run)
    {
        OpenRun = NoIndex;
    }
    FreeRuns.push_back(Run);
}

void FTimerManager::Enqueue(const uint32 Slot)
{
    FTimerSlot& Timer = Slots[Slot];
    const bool bJoins =
        OpenRun != NoIndex && Runs[OpenRun].Expiry == Timer.Expiry && Runs[OpenRun].LastHandle < Timer.Handle;
    const uint32 RunIndex = bJoins ? OpenRun : AllocateRun(Timer.Expiry);
    FTimerRun& Run = Runs[RunIndex];
    if (Run.Head == NoIndex && Run.bInHeap)
    {
        --EmptyRunsInHeap; // an emptied run of the heap that is waiting to be dropped comes back
    }
    Timer.Run = RunIndex;
    Timer.Prev = Run.Tail;
    Timer.Next = NoIndex;
    (Run.Tail == NoIndex ? Run.Head : Slots[Run.Tail].Next) = Slot;
    Run.Tail = Slot;
    Run.LastHandle = Timer.Handle;
    if (bJoins)
    {
        return;
    }
    OpenRun = RunIndex;
    // Held back while ticking, so that nothing set or rescheduled runs in the same update.
    if (bTicking)
    {
        Pending.push_back(RunIndex);
    }
    else
    {
        Run.bInHeap = true;
        PushHeap(FQueueEntry{OrderOf(Timer.Expiry), Timer.Handle, RunIndex});
    }
}

void FTimerManager::Unlink(FTimerSlot& Timer)
{
    if (Timer.Run == NoIndex)
    {
        return;
    }
    FTimerRun& Run = Runs[Timer.Run];
    (Timer.Prev == NoIndex ? Run.Head : Slots[Timer.Prev].Next) = Timer.Next;
    (Timer.Next == NoIndex ? Run.Tail : Slots[Timer.Next].Prev) = Timer.Prev;
    if (Run.Head == NoIndex && Run.bInHeap)
    {
        ++EmptyRunsInHeap;
    }
    Timer.Run = NoIndex;
    Timer.Prev = NoIndex;
    Timer.Next = NoIndex;
}

void FTimerManager::MakeHeap()
{
    // Every node with a child, the last first.
    for (size_t Node = (Heap.size() + HeapArity - 2) / HeapArity; Node-- > 0;)
    {
        SiftDown(Node, FQueueEntry(Heap[Node]));
    }
}

void FTimerManager::PushHeap(const FQueueEntry& Entry)
{
    Heap.push_back(Entry);
    SiftUp(Heap.size() - 1, Entry);
}

void FTimerManager::PopHeap()
{
    const FQueueEntry Last = Heap.back();
    Heap.pop_back();
    if (!Heap.empty())
    {
        SiftDown(0, Last);
    }
}

void FTimerManager::SiftUp(size_t Hole, const FQueueEntry& Entry)
{
    while (Hole > 0)
    {
        const size_t Parent = (Hole - 1) / HeapArity;
        if (!RunsBefore(Entry, Heap[Parent]))
        {
            break;
        }
        Heap[Hole] = Heap[Parent];
        Hole = Parent;
    }
    Heap[Hole] = Entry;
}

void FTimerManager::SiftDown(size_t Hole, const FQueueEntry& Entry)
{
    const size_t Num = Heap.size();
    for (;;)
    {
        const size_t First = HeapArity * Hole + 1;
        if (First >= Num)
        {
            break;
        }
        size_t Best = First;
        if (First + HeapArity <= Num)
        {
            // All four children: a tournament of independent compares, without branches.
            const size_t Left = First + static_cast<size_t>(RunsBefore(Heap[First + 1], Heap[First]));
            const size_t Right =
                First + 2 + static_cast<size_t>(RunsBefore(Heap[First + 3], Heap[First + 2]));
            Best = RunsBefore(Heap[Right], Heap[Left]) ? Right : Left;
        }
        else
        {
            for (size_t Child = First + 1; Child < Num; ++Child)
            {
                Best = RunsBefore(Heap[Child], Heap[Best]) ? Child : Best;
            }
        }
        if (!RunsBefore(Heap[Best], Entry))
        {
            break;
        }
        Heap[Hole] = Heap[Best];
        Hole = Best;
    }
    Heap[Hole] = Entry;
}

void FTimerManager::FlushPending()
{
    for (const uint32 RunIndex : Pending)
    {
        FTimerRun& Run = Runs[RunIndex];
        if (Run.Head == NoIndex)
        {
            FreeRun(RunIndex);
            continue;
        }
        Run.bInHeap = true;
        PushHeap(FQueueEntry{OrderOf(Run.Expiry), Slots[Run.Head].Handle, RunIndex});
    }
    Pending.clear();
}

void FTimerManager::CompactIfStale()
{
    // Not while ticking: the running update reads the heap.
    if (bTicking || Heap.size() < MinHeapToCompact || EmptyRunsInHeap * 2 <= Heap.size())
    {
        return;
    }
    size_t Kept = 0;
    for (size_t Index = 0; Index < Heap.size(); ++Index)
    {
        FQueueEntry Entry = Heap[Index];
        const uint32 First = Runs[Entry.Run].Head;
        if (First == NoIndex)
        {
            FreeRun(Entry.Run);
            continue;
        }
        Entry.Handle = Slots[First].Handle;
        Heap[Kept++] = Entry;
    }
    Heap.resize(Kept);
    MakeHeap();
    EmptyRunsInHeap = 0;
}
