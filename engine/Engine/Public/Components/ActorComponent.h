#pragma once

#include "Containers/Array.h"
#include "Engine/EngineTypes.h"
#include "Engine/TickFunction.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"
#include "UObject/UObjectGlobals.h"

class AActor;
class UWorld;

// A piece of behaviour that an actor owns: its outer is the actor (GetOwner).
//
// Life: created (CreateDefaultSubobject or NewObject with the actor as outer) -> registered with
// the owner's world (RegisterComponent) -> begun play (with the owner, or at registration when
// the owner already plays) -> ticking every frame while registered, begun, able to tick and
// enabled -> DestroyComponent (unregistered and flagged at once) -> freed by garbage collection.
class UActorComponent : public UObject
{
    DECLARE_ENGINE_CLASS(UActorComponent, UObject)

public:
    UActorComponent(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

    // The nearest actor in the outer chain, or null. Outers never change, so it is found once, as
    // the component is made.
    AActor* GetOwner() const { return OwnerPrivate; }
    // The owner's world; without an owner, the outer chain's.
    UWorld* GetWorld() const override;

    // Base: marks the component as begun, then raises ReceiveBeginPlay.
    virtual void BeginPlay();
    // Base: raises ReceiveTick(DeltaTime).
    virtual void TickComponent(float DeltaTime, ELevelTick TickType,
                               FActorComponentTickFunction* ThisTickFunction);
    // The Blueprint events: a Blueprint-like subclass overrides these.
    virtual void ReceiveBeginPlay() {}
    virtual void ReceiveTick(float DeltaSeconds) { (void)DeltaSeconds; }

    // Registers with the world when there is one (else does nothing) and begins play at once when
    // the owner has begun play. Does nothing for a component flagged for destruction.
    void RegisterComponent();
    void UnregisterComponent();
    bool IsRegistered() const;
    bool HasBegunPlay() const { return bHasBegunPlay; }

    void SetComponentTickEnabled(bool bEnabled) { PrimaryComponentTick.SetTickFunctionEnable(bEnabled); }
    bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }

    bool ComponentHasTag(FName Tag) const { return !Tag.IsNone() && ComponentTags.Contains(Tag); }

    // Unregisters the component, detaches it from the owner (instance list, root), flags it and
    // everything inside it. A scene component's children move to its parent with
    // bPromoteChildren, else they are detached where they are. Nothing once flagged.
    void DestroyComponent(bool bPromoteChildren = false);

    // Leaves the world and the owner before garbage collection frees the component.
    void BeginDestroy() override;

protected:
    // Takes the component out of the framework as it is destroyed: by DestroyComponent, or with
    // its actor or world. Overrides call the base.
    virtual void OnComponentDestroyed(bool bPromoteChildren);

    // Engine hook for observing the order of operations applied to a component: the operations
    // that a subclass may want to report (registration, listing as an instance component,
    // attachment, ...) call this with their name. The base does nothing.
    virtual void NotifyOperation(const char* Operation) const { (void)Operation; }

private:
    friend class AActor;
    friend class UWorld;
    friend void DestroyObjectTree(UObject* Object, bool bPromoteChildren);

    // Unregistering, leaving the owner's lists; shared by destruction and collection.
    void LeaveFramework();

    // The members, in the order of their place in memory: first, on the object's first cache line
    // with the virtual table pointer and UObject's members, what the world's tick walk reads of
    // every component (and GetWorld, the owner); then what a frame does not read.
public:
    FActorComponentTickFunction PrimaryComponentTick;
    EComponentCreationMethod CreationMethod = EComponentCreationMethod::Native;

private:
    bool bHasBegunPlay = false;
    // Outlives the component: garbage collection frees what is inside an object first.
    AActor* OwnerPrivate = nullptr;

public:
    TArray<FName> ComponentTags;

private:
    TObjectPtr<UWorld> RegisteredWorld;
    // Position in the registered world's tick list, INDEX_NONE when not in it; kept by the world.
    int32 TickSlot = INDEX_NONE;
    // Position in the instance components of the actor that is its outer, INDEX_NONE when not in
    // them; kept by that actor.
    int32 InstanceSlot = INDEX_NONE;
};
