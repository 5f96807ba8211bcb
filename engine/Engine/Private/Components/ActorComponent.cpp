/*
 * Ties a component to its owning actor and to the world it is registered with. The owner is looked
 * up at construction, and registration goes through the owner's world. OnComponentDestroyed and
 * BeginDestroy both end in LeaveFramework, which undoes the registration and makes the owner drop
 * its references.
 */
#include "Components/ActorComponent.h"

#include "Engine/DestroyObjectTree.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Misc/CacheLine.h"

IMPLEMENT_ENGINE_CLASS(UActorComponent, "/Script/Engine", "ActorComponent",
                       CLASS_Abstract | CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI |
                           CLASS_DefaultToInstanced | CLASS_HasInstancedReference,
                       EClassCastFlags::UActorComponent, "Engine")

UActorComponent::UActorComponent(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    STATIC_ASSERT_ON_CACHE_LINE(UActorComponent, PrimaryComponentTick, 0);
    STATIC_ASSERT_ON_CACHE_LINE(UActorComponent, bHasBegunPlay, 0);
    STATIC_ASSERT_ON_CACHE_LINE(UActorComponent, OwnerPrivate, 0);
    // The nearest actor on the outer chain wins, so a component nested in another object still
    // finds its owner. Without one the owner stays unset.
    for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
    {
        if (AActor* Actor = Cast<AActor>(Outer))
        {
            OwnerPrivate = Actor;
            break;
        }
    }
}

UWorld* UActorComponent::GetWorld() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->GetWorld() : Super::GetWorld();
}

void UActorComponent::BeginPlay()
{
    bHasBegunPlay = true;
    ReceiveBeginPlay();
}

void UActorComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                    FActorComponentTickFunction* ThisTickFunction)
{
    (void)TickType;
    (void)ThisTickFunction;
    ReceiveTick(DeltaTime);
}

void UActorComponent::RegisterComponent()
{
    UWorld* World = IsGarbage() ? nullptr : GetWorld();
    if (World)
    {
        World->RegisterComponent(this);
        const AActor* Owner = GetOwner();
        // A component registered after its actor began play catches up here. The world is asked
        // first because it may not have taken the component, and bHasBegunPlay prevents a second
        // start on re-registration.
        if (IsRegistered() && !bHasBegunPlay && Owner && Owner->HasActorBegunPlay())
        {
            BeginPlay();
        }
    }
    NotifyOperation("RegisterComponent");
}

void UActorComponent::UnregisterComponent()
{
    if (UWorld* World = RegisteredWorld.Get())
    {
        World->UnregisterComponent(this);
    }
    // Reset even if the world no longer exists, so no old slot survives.
    RegisteredWorld = nullptr;
    TickSlot = INDEX_NONE;
}

bool UActorComponent::IsRegistered() const
{
    return RegisteredWorld.Get() != nullptr;
}

void UActorComponent::DestroyComponent(bool bPromoteChildren)
{
    if (!IsGarbage())
    {
        DestroyObjectTree(this, bPromoteChildren);
    }
}

void UActorComponent::OnComponentDestroyed(bool bPromoteChildren)
{
    (void)bPromoteChildren;
    LeaveFramework();
}

void UActorComponent::BeginDestroy()
{
    // Also covers a component collected without DestroyComponent. After a normal destruction this
    // is a repeat that finds no registered world.
    LeaveFramework();
    Super::BeginDestroy();
}

void UActorComponent::LeaveFramework()
{
    UnregisterComponent();
    if (AActor* Owner = GetOwner())
    {
        Owner->RemoveInstanceComponent(this);
        if (Owner->GetRootComponent() == this)
        {
            Owner->SetRootComponent(nullptr);
        }
    }
}
