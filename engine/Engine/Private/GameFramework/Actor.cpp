/*
 * Answers an actor's transform queries from its root component, manages its components and takes
 * it through play and destruction. Its components are the live objects whose outer is the actor,
 * looked up afresh on each request, while instance components are also kept in an explicit list.
 * Components have to be registered before play begins, since begin-play skips the others.
 * Destruction flags the actor and everything inside it.
 */
#include "GameFramework/Actor.h"

#include "Engine/DestroyObjectTree.h"
#include "Engine/LiveObjects.h"

IMPLEMENT_ENGINE_CLASS(AActor, "/Script/Engine", "Actor",
                       CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI, EClassCastFlags::AActor,
                       "Engine")

AActor::AActor(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}

void AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
    // A component owned by another actor is ignored and the old root stays, while null clears the
    // root.
    if (!NewRootComponent || NewRootComponent->GetOwner() == this)
    {
        RootComponent = NewRootComponent;
    }
}

FRotator AActor::GetActorRotation() const
{
    const USceneComponent* Root = GetRootComponent();
    return Root ? Root->GetComponentRotation() : FRotator::ZeroRotator;
}

FVector AActor::GetActorForwardVector() const
{
    // The fallback is the direction that a zero rotation gives, so it agrees with GetActorRotation
    // for an actor without a root.
    return GetRootComponent() ? GetActorRotation().Vector() : FVector::ForwardVector;
}

FVector AActor::GetActorLocation() const
{
    const USceneComponent* Root = GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector;
}

FVector AActor::GetVelocity() const
{
    const USceneComponent* Root = GetRootComponent();
    return Root ? Root->GetComponentVelocity() : FVector::ZeroVector;
}

TArray<UActorComponent*> AActor::GetComponents() const
{
    return GetLiveObjectsWithOuter<UActorComponent>(this);
}

UActorComponent* AActor::FindComponentByClass(const UClass* ComponentClass) const
{
    // Components come in creation order, so of two matches the one created first is returned.
    for (UActorComponent* Component : GetComponents())
    {
        if (Component->IsA(ComponentClass))
        {
            return Component;
        }
    }
    return nullptr;
}

void AActor::AddInstanceComponent(UActorComponent* Component)
{
    if (!Component)
    {
        return;
    }
    // The creation method is set and the observer notified even for a component already listed;
    // only the list entry is kept single.
    Component->CreationMethod = EComponentCreationMethod::Instance;
    if (FindInstanceComponent(Component) == INDEX_NONE)
    {
        const int32 Slot = InstanceComponents.Add(Component);
        if (int32* Remembered = InstanceSlotOf(*Component))
        {
            *Remembered = Slot;
        }
    }
    Component->NotifyOperation("AddInstanceComponent");
}

void AActor::RemoveInstanceComponent(UActorComponent* Component)
{
    if (const int32 Slot = FindInstanceComponent(Component); Slot != INDEX_NONE)
    {
        if (int32* Remembered = InstanceSlotOf(*Component))
        {
            *Remembered = INDEX_NONE;
        }
        // The callback gives RemoveAt access to the slots that listed components remember, or null
        // for a component whose outer is another object.
        InstanceComponents.RemoveAt(Slot, [this](UActorComponent& Listed) { return InstanceSlotOf(Listed); });
    }
}

// A component has a single InstanceSlot field, reserved for the actor that is its outer. Another
// actor may list it too, but gets null here and has to find it by scanning.
int32* AActor::InstanceSlotOf(UActorComponent& Component) const
{
    return Component.GetOuter() == this ? &Component.InstanceSlot : nullptr;
}

int32 AActor::FindInstanceComponent(const UActorComponent* Component) const
{
    if (!Component)
    {
        return INDEX_NONE;
    }
    return Component->GetOuter() == this ? InstanceComponents.Find(Component, Component->InstanceSlot)
                                         : InstanceComponents.FindByScan(Component);
}

bool AActor::IsInstanceComponent(const UActorComponent* Component) const
{
    // A flagged component may still have an entry in the list, but no longer counts.
    return IsValid(Component) && FindInstanceComponent(Component) != INDEX_NONE;
}

TArray<TObjectPtr<UActorComponent>> AActor::GetInstanceComponents() const
{
    return InstanceComponents.GetLive();
}

void AActor::RegisterAllComponents()
{
    // The array is a snapshot: components created while these register are not visited by this
    // loop.
    for (UActorComponent* Component : GetComponents())
    {
        Component->RegisterComponent();
    }
}

void AActor::BeginPlay()
{
    for (UActorComponent* Component : GetComponents())
    {
        // An earlier component's begin-play may have destroyed or unregistered this one.
        if (IsValid(Component) && Component->IsRegistered() && !Component->HasBegunPlay())
        {
            Component->BeginPlay();
        }
    }
}

void AActor::DispatchBeginPlay()
{
    if (bActorHasBegunPlay || IsGarbage())
    {
        return;
    }
    // Set before the call, so that a dispatch made from inside a component's begin-play returns at
    // once and does not start the actor twice.
    bActorHasBegunPlay = true;
    BeginPlay();
}

void AActor::Destroy()
{
    // The tree walk flags the actor before it visits the components, so a component hook that
    // calls Destroy again stops here.
    if (!IsGarbage())
    {
        DestroyObjectTree(this, false);
    }
}

UWorld* AActor::GetWorld() const
{
    return Super::GetWorld();
}
