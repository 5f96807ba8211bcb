#pragma once

#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "Containers/Array.h"
#include "Engine/OrderedSlotList.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"
#include "UObject/UObjectGlobals.h"

class UWorld;

// An object placed in a world (its outer), made of the components it owns (objects inside it).
class AActor : public UObject
{
    DECLARE_ENGINE_CLASS(AActor, UObject)

public:
    AActor(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

    USceneComponent* GetRootComponent() const { return RootComponent.Get(); }
    // The root when IsValid holds for it, else null.
    USceneComponent* GetValidRootComponent() const { return RootComponent.GetValid(); }
    // Only null or a component of this actor becomes the root; anything else is ignored.
    void SetRootComponent(USceneComponent* NewRootComponent);

    // The root's world rotation; the zero rotator without a root.
    FRotator GetActorRotation() const;
    // GetActorRotation().Vector(); (1, 0, 0) without a root.
    FVector GetActorForwardVector() const;
    FVector GetActorLocation() const;
    // Base: the root's component velocity; zero without a root.
    virtual FVector GetVelocity() const;

    // For constructors: a component of class T inside this actor under Name.
    template <class T> T* CreateDefaultSubobject(FName Name)
    {
        return NewObject<T>(this, T::StaticClass(), Name);
    }

    // The components inside this actor that are not flagged, in creation order.
    TArray<UActorComponent*> GetComponents() const;
    UActorComponent* FindComponentByClass(const UClass* ComponentClass) const;
    template <class T> T* FindComponentByClass() const
    {
        return static_cast<T*>(FindComponentByClass(T::StaticClass()));
    }

    // Components added to this actor one by one at run time rather than by its class.
    // Sets CreationMethod to Instance and appends the component unless it is listed already.
    // Adding and removing one of this actor's own components take constant time (amortised);
    // a component of another actor is found by a scan.
    void AddInstanceComponent(UActorComponent* Component);
    void RemoveInstanceComponent(UActorComponent* Component);
    // The instance components in the order they were added, leaving out flagged ones.
    TArray<TObjectPtr<UActorComponent>> GetInstanceComponents() const;
    // Whether GetInstanceComponents holds Component, without making the list.
    bool IsInstanceComponent(const UActorComponent* Component) const;

    // Registers every component with the world, in creation order.
    void RegisterAllComponents();
    // Base: begins play of every registered component that has not begun yet.
    virtual void BeginPlay();
    // Marks the actor as begun (so that components registered from now on begin at once), then
    // BeginPlay. Once only; nothing for a flagged actor.
    void DispatchBeginPlay();
    bool HasActorBegunPlay() const { return bActorHasBegunPlay; }

    // Flags the actor and every object inside it and unregisters its components, so that none of
    // them ticks again; garbage collection frees them. Nothing once flagged.
    void Destroy();

    // The world the actor is in: the outer chain's.
    UWorld* GetWorld() const override;

private:
    // The slot a listed component remembers, when the component is this actor's own.
    int32* InstanceSlotOf(UActorComponent& Component) const;
    int32 FindInstanceComponent(const UActorComponent* Component) const;

    TObjectPtr<USceneComponent> RootComponent;
    TOrderedSlotList<UActorComponent> InstanceComponents;
    bool bActorHasBegunPlay = false;
};
