#pragma once

#include "Containers/Array.h"
#include "Engine/EngineTypes.h"
#include "Engine/GameInstance.h"
#include "TimerManager.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <memory>

class AActor;
class UActorComponent;

// The container of actors and the clock of a game. A frame (Tick) sets the delta seconds, ticks
// the registered components in registration order, then runs the due timers.
//
// Everything of a world lives inside it: its actors, their components and its game instance.
// DestroyWorld flags all of it; the next garbage collection frees it.
class UWorld : public UObject
{
    DECLARE_ENGINE_CLASS(UWorld, UObject)

public:
    UWorld();
    ~UWorld() override;

    // A new top-level world; a name already in use is made unique from it (Name_0, ...). With
    // bWithGameInstance the world gets a game instance, whose timer manager it then uses.
    static UWorld* CreateWorld(FName Name, bool bWithGameInstance = true);

    // This frame's delta, single precision; 0 before the first frame.
    float GetDeltaSeconds() const { return DeltaSeconds; }
    // Sets this frame's delta ahead of Tick, for work a host does in the frame before the world ticks.
    void SetDeltaSeconds(float InDeltaSeconds) { DeltaSeconds = InDeltaSeconds; }
    // The game instance's timer manager when there is one, else the world's own.
    FTimerManager& GetTimerManager() const;
    UGameInstance* GetGameInstance() const { return GameInstance.Get(); }

    // Creates an actor of Class (a T) inside the world and registers its components in creation
    // order; it begins play at once when the world has begun play. A name already in use is made
    // unique from it. Null, with nothing created, for a class that is not a T or abstract, and in
    // a world flagged for destruction.
    template <class T> T* SpawnActor(UClass* Class = T::StaticClass(), FName Name = NAME_None)
    {
        return static_cast<T*>(SpawnActorOfClass(Class, T::StaticClass(), Name));
    }

    // Begins play of every actor and of its registered components; once only.
    void BeginPlay();
    bool HasBegunPlay() const { return bBegunPlay; }

    // One frame: DeltaSeconds becomes this frame's delta; every registered component that has
    // begun play, can ever tick and has its tick enabled ticks, in registration order (one that
    // is destroyed or unregistered during the frame does not tick after that; one registered
    // during the frame, again or for the first time, ticks from the next); then the timer
    // manager ticks with the same delta. Nothing happens in a world flagged for destruction.
    // Whether a component can ever tick is read when it registers, as constructors set it, and
    // again before each of its ticks.
    void Tick(ELevelTick TickType, float InDeltaSeconds);

    // Used by components. Registering appends to the tick order (no-op when already registered
    // here); unregistering takes the component out of it. Both take constant time (amortised).
    void RegisterComponent(UActorComponent* Component);
    void UnregisterComponent(UActorComponent* Component);

    // The actors inside this world that are not flagged for destruction, in creation order.
    TArray<AActor*> GetActors() const;

    // Flags the world and everything inside it, and takes every component out of ticking.
    void DestroyWorld();

    UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }

private:
    AActor* SpawnActorOfClass(UClass* Class, UClass* RequiredClass, FName Name);
    // Drops the tick list's holes once they are half of it, outside any frame's walk (a walk goes
    // by slot), renumbering the components' slots.
    void CloseTickListHoles();

    TObjectPtr<UGameInstance> GameInstance;
    std::unique_ptr<FTimerManager> TimerManager;
    // The registered components that could tick when they registered, in registration order: the
    // others never tick, so a frame does not walk them. Each component knows its slot, and
    // unregistering leaves a null hole there. Weak, so that a component flagged or freed behind
    // the world's back is skipped, never used.
    TArray<TWeakObjectPtr<UActorComponent>> TickList;
    int32 NumTickListHoles = 0;
    // Frames being walked; more than one when a component's tick runs a frame of its own.
    int32 TickDepth = 0;
    float DeltaSeconds = 0.f;
    bool bBegunPlay = false;
};
