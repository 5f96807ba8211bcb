/*
 * Runs a world: it spawns actors, starts their play, and in each frame ticks the registered
 * components and then the timers. TickList holds weak pointers to components that can tick, and
 * each component remembers its slot, so unregistering one leaves a hole and shifts nothing. Holes
 * are closed later, and not while a tick is walking the list. Callbacks may spawn, unregister or
 * destroy anything, the world included, so the loops and the steps after them check state again.
 */
#include "Engine/World.h"

#include "Components/ActorComponent.h"
#include "Engine/DestroyObjectTree.h"
#include "Engine/GameInstance.h"
#include "Engine/LiveObjects.h"
#include "GameFramework/Actor.h"

IMPLEMENT_ENGINE_CLASS(UWorld, "/Script/Engine", "World", CLASS_MatchedSerializers | CLASS_RequiredAPI,
                       EClassCastFlags::UWorld, "Engine")

namespace
{
// Name, or a unique name made from it when an object inside Outer already has it.
FName FreeNameIn(UObject* Outer, const UClass* Class, FName Name)
{
    return !Name.IsNone() && StaticFindObjectFast(Outer, Name) ? MakeUniqueObjectName(Outer, Class, Name)
                                                               : Name;
}
} // namespace

UWorld::UWorld() : TimerManager(std::make_unique<FTimerManager>()) {}

UWorld::~UWorld() = default;

UWorld* UWorld::CreateWorld(FName Name, bool bWithGameInstance)
{
    UWorld* World = NewObject<UWorld>(nullptr, StaticClass(), FreeNameIn(nullptr, StaticClass(), Name));
    if (World && bWithGameInstance)
    {
        World->GameInstance =
            NewObject<UGameInstance>(World, UGameInstance::StaticClass(), FName("GameInstance"));
    }
    return World;
}

// A live game instance's timers take precedence, and the world's own manager is the fallback. Tick
// advances whichever one this returns.
FTimerManager& UWorld::GetTimerManager() const
{
    if (const UGameInstance* Instance = GameInstance.Get())
    {
        return Instance->GetTimerManager();
    }
    return *TimerManager;
}

AActor* UWorld::SpawnActorOfClass(UClass* Class, UClass* RequiredClass, FName Name)
{
    // RequiredClass may be narrower than AActor or unrelated to it, so the AActor check is made
    // separately; the static_cast below depends on it.
    if (!IsValid(this) || !Class || !Class->IsChildOf(RequiredClass) ||
        !Class->IsChildOf(AActor::StaticClass()))
    {
        return nullptr;
    }
    AActor* Actor = static_cast<AActor*>(StaticConstructObject(Class, this, FreeNameIn(this, Class, Name)));
    if (!Actor)
    {
        return nullptr;
    }
    // Registration comes first because AActor::BeginPlay skips unregistered components. In a world
    // that has not begun play, the actor waits for UWorld::BeginPlay.
    Actor->RegisterAllComponents();
    if (bBegunPlay)
    {
        Actor->DispatchBeginPlay();
    }
    return Actor;
}

void UWorld::BeginPlay()
{
    if (bBegunPlay || IsGarbage())
    {
        return;
    }
    // Set before the loop, so that an actor spawned by a begin-play callback starts at once in
    // SpawnActorOfClass. Such an actor is not in the array being walked, which was collected
    // beforehand.
    bBegunPlay = true;
    for (AActor* Actor : GetActors())
    {
        Actor->DispatchBeginPlay();
    }
}

void UWorld::Tick(ELevelTick TickType, float InDeltaSeconds)
{
    if (IsGarbage())
    {
        return;
    }
    DeltaSeconds = InDeltaSeconds;

    // The slots past the frame's start hold components registered during it. An earlier tick may
    // unregister or destroy any component (a hole or a flagged one then) or the whole world (an
    // empty list), so each slot is read again right before its tick.
    const int32 NumAtFrameStart = TickList.Num();
    // A count and not a flag: if a component's tick calls Tick again, the inner call must not let
    // the slots move under the outer walk.
    ++TickDepth;
    for (int32 Slot = 0; Slot < NumAtFrameStart && Slot < TickList.Num(); ++Slot)
    {
        UActorComponent* Component = TickList[Slot].Get();
        if (Component && Component->HasBegunPlay() && Component->PrimaryComponentTick.bCanEverTick &&
            Component->IsComponentTickEnabled())
        {
            Component->TickComponent(DeltaSeconds, TickType, &Component->PrimaryComponentTick);
        }
    }
    --TickDepth;
    CloseTickListHoles();

    // A component's tick may have destroyed the world, and then its timers must not fire.
    if (!IsGarbage())
    {
        GetTimerManager().Tick(DeltaSeconds);
    }
}

void UWorld::RegisterComponent(UActorComponent* Component)
{
    if (!IsValid(this) || !IsValid(Component) || Component->RegisteredWorld.Get() == this)
    {
        return;
    }
    // A component has one RegisteredWorld and one TickSlot, so it leaves its former world before
    // either is overwritten.
    Component->UnregisterComponent();
    // A component that can never tick is still registered, but takes no slot.
    if (Component->PrimaryComponentTick.bCanEverTick)
    {
        Component->TickSlot = TickList.Add(TWeakObjectPtr<UActorComponent>(Component));
    }
    Component->RegisteredWorld = this;
}

void UWorld::UnregisterComponent(UActorComponent* Component)
{
    if (!Component || Component->RegisteredWorld.Get() != this)
    {
        return;
    }
    // The slot is checked, not trusted: the list is emptied by DestroyWorld.
    const int32 Slot = Component->TickSlot;
    // Resolving even a flagged component lets its slot be freed as well. The comparison keeps a
    // stale index from clearing another component's slot.
    if (TickList.IsValidIndex(Slot) && TickList[Slot].GetHandle().ResolveEvenIfGarbage() == Component)
    {
        TickList[Slot].Reset();
        ++NumTickListHoles;
        CloseTickListHoles();
    }
    Component->TickSlot = INDEX_NONE;
    Component->RegisteredWorld = nullptr;
}

void UWorld::CloseTickListHoles()
{
    // Closing waits until at least half the slots are holes, which spreads the cost of a pass over
    // many removals. Of 10 slots, 4 holes are left alone (8 < 10), while 5 are closed.
    if (TickDepth > 0 || NumTickListHoles == 0 || NumTickListHoles * 2 < TickList.Num())
    {
        return;
    }
    int32 NumKept = 0;
    for (int32 Slot = 0; Slot < TickList.Num(); ++Slot)
    {
        // A flagged component keeps its place until it is unregistered.
        if (UObject* Object = TickList[Slot].GetHandle().ResolveEvenIfGarbage())
        {
            static_cast<UActorComponent*>(Object)->TickSlot = NumKept;
            // Order is kept, and NumKept never passes Slot, so no unread slot is overwritten. [A,
            // hole, C, hole] becomes [A, C], and C's TickSlot goes from 2 to 1.
            TickList[NumKept++] = TickList[Slot];
        }
    }
    TickList.SetNum(NumKept);
    NumTickListHoles = 0;
}

TArray<AActor*> UWorld::GetActors() const
{
    return GetLiveObjectsWithOuter<AActor>(this);
}

void UWorld::DestroyWorld()
{
    // The tree goes first, so that components can still give up their slots in an intact list; the
    // leftovers are dropped afterwards.
    DestroyObjectTree(this, false);
    TickList.Empty();
    NumTickListHoles = 0;
}
