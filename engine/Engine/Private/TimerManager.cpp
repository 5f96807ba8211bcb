#include "TimerManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace
{
// Shared by every manager: a handle value is never reused, nor valid in two managers.
std::atomic<uint64> NextTimerId{1};

// Earliest expiry first, ties to the earliest set. Without branches: which child of a heap node
// runs first is a coin toss that a branch would mispredict.
bool RunsBefore(const auto& A, const auto& B)
{
    return (A.Expiry < B.Expiry) | ((A.Expiry == B.Expiry) & (A.Handle < B.Handle));
}

// A four-way heap: half the levels of a binary one, and each level's children compared side by
// side, since popping is bound by each level's load waiting on the one above.
constexpr size_t HeapArity = 4;

// An update that has at least this share of the heap due (or this many entries) splits the whole
// heap in one pass and sorts the due part, instead of popping each.
constexpr size_t WholeHeapShare = 16;
constexpr size_t MinDueForWholeHeap = 64;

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
    Dequeue(*Timer);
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
    TakeDueEntries();
    for (size_t Next = 0; Next < Due.size(); ++Next)
    {
        const FQueueEntry Entry = Due[Next];
        if (Next + 1 < Due.size())
        {
            __builtin_prefetch(&Slots[Due[Next + 1].Slot]);
        }
        if (!IsLiveEntry(Entry))
        {
            --StaleInHeap;
            continue;
        }
        Slots[Entry.Slot].bQueued = false;
        if (!RunDueTimer(Entry.Slot, bDestroyed))
        {
            return; // a callback destroyed this manager: touch nothing of it
        }
    }
    Due.clear();
    bTicking = false;
    DestroyedDuringTick = nullptr;
    FlushPending();
    CompactIfStale();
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
    Dequeue(Timer);
    if (Timer.Handle == ExecutingHandle)
    {
        bExecutingStopped = true;
    }
    // The queue serial lives on, so that no entry of this timer is taken for one of the next.
    const uint32 QueueSerial = Timer.QueueSerial;
    Timer = FTimerSlot();
    Timer.QueueSerial = QueueSerial;
    FreeSlots.push_back(Slot);
    --NumTimers;
}

void FTimerManager::Enqueue(uint32 Slot)
{
    FTimerSlot& Timer = Slots[Slot];
    Timer.bQueued = true;
    const FQueueEntry Entry{Timer.Expiry, Timer.Handle, Slot, ++Timer.QueueSerial};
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

void FTimerManager::Dequeue(FTimerSlot& Timer)
{
    if (Timer.bQueued && Timer.bQueuedInHeap)
    {
        ++StaleInHeap;
    }
    Timer.bQueued = false;
}

bool FTimerManager::IsLiveEntry(const FQueueEntry& Entry) const
{
    const FTimerSlot& Timer = Slots[Entry.Slot];
    return Timer.bQueued && Timer.QueueSerial == Entry.QueueSerial;
}

void FTimerManager::TakeDueEntries()
{
    if (Heap.empty() || !(Heap.front().Expiry <= Clock))
    {
        return;
    }
    // Count the due entries, the top of the heap, until there are enough to make one pass over
    // the whole heap cheaper than a pop each.
    const size_t Enough = std::max(Heap.size() / WholeHeapShare, MinDueForWholeHeap);
    size_t NumDue = 0;
    DueScan.clear();
    DueScan.push_back(0);
    while (!DueScan.empty() && NumDue < Enough)
    {
        const size_t Node = DueScan.back();
        DueScan.pop_back();
        if (!(Heap[Node].Expiry <= Clock))
        {
            continue;
        }
        ++NumDue;
        const size_t First = HeapArity * Node + 1;
        for (size_t Child = First; Child < std::min(First + HeapArity, Heap.size()); ++Child)
        {
            DueScan.push_back(Child);
        }
    }
    if (NumDue < Enough)
    {
        for (; NumDue > 0; --NumDue)
        {
            Due.push_back(Heap.front());
            PopHeap();
        }
        return;
    }
    // Split the heap into the due entries, sorted into run order, and the rest, made a heap again.
    size_t Kept = 0;
    for (const FQueueEntry& Entry : Heap)
    {
        if (Entry.Expiry <= Clock)
        {
            Due.push_back(Entry);
        }
        else
        {
            Heap[Kept++] = Entry;
        }
    }
    Heap.resize(Kept);
    std::sort(Due.begin(), Due.end(),
              [](const FQueueEntry& A, const FQueueEntry& B) { return RunsBefore(A, B); });
    MakeHeap();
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
    for (const FQueueEntry& Entry : Pending)
    {
        if (IsLiveEntry(Entry))
        {
            Slots[Entry.Slot].bQueuedInHeap = true;
            PushHeap(Entry);
        }
    }
    Pending.clear();
}

void FTimerManager::CompactIfStale()
{
    // Not while ticking: the stale count also covers the due entries taken off the heap.
    if (bTicking || Heap.size() < MinHeapToCompact || StaleInHeap * 2 <= Heap.size())
    {
        return;
    }
    std::erase_if(Heap, [this](const FQueueEntry& Entry) { return !IsLiveEntry(Entry); });
    MakeHeap();
    StaleInHeap = 0;
}
