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

    RemoveDeadEntries(RegisteredComponents);
    const TArray<TWeakObjectPtr<UActorComponent>> Live = RegisteredComponents;

    // Live is this frame's order. Each entry is checked again right before its tick, because an
    // earlier tick may have destroyed or unregistered it.
    for (const TWeakObjectPtr<UActorComponent>& Entry : Live)
    {
        UActorComponent* Component = Entry.Get();
        if (Component && Component->RegisteredWorld.Get() == this && Component->HasBegunPlay() &&
            Component->PrimaryComponentTick.bCanEverTick && Component->IsComponentTickEnabled())
        {
            Component->TickComponent(DeltaSeconds, TickType, &Component->PrimaryComponentTick);
        }
    }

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
    Component->UnregisterComponent();
    RegisteredComponents.Add(TWeakObjectPtr<UActorComponent>(Component));
    Component->RegisteredWorld = this;
}

void UWorld::UnregisterComponent(UActorComponent* Component)
{
    if (!Component || Component->RegisteredWorld.Get() != this)
    {
        return;
    }
    RegisteredComponents.Remove(TWeakObjectPtr<UActorComponent>(Component));
    Component->RegisteredWorld = nullptr;
}

TArray<AActor*> UWorld::GetActors() const
{
    return GetLiveObjectsWithOuter<AActor>(this);
}

void UWorld::DestroyWorld()
{
    DestroyObjectTree(this, false);
    RegisteredComponents.Empty();
}
