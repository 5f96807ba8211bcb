/*
 * Checks how actors in a world hold, find, name and let go of their components. The tests share
 * the fixture's World: they spawn actors into it, create components with an actor as outer, then
 * compare what the actor reports. Destruction has two stages that are checked apart: destroying
 * flags objects at once, while their memory stays readable until CollectGarbage frees them. Raw
 * pointers to destroyed objects are therefore used only before a collection.
 */
#include "EngineTestSupport.h"

#include "Components/SkeletalMeshComponent.h"
#include "UObject/WeakObjectPtr.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

using ActorTest = FWorldTest;

TEST_F(ActorTest, RotationAndForwardVectorComeFromTheRoot)
{
    AActor* Actor = World->SpawnActor<AActor>();
    EXPECT_EQ(Actor->GetRootComponent(), nullptr);
    EXPECT_EQ(Actor->GetActorRotation(), FRotator::ZeroRotator);
    EXPECT_EQ(Actor->GetActorForwardVector(), FVector(1.0, 0.0, 0.0));

    USceneComponent* Root = NewObject<USceneComponent>(Actor);
    Actor->SetRootComponent(Root);
    // Not normalised and not passed through a quaternion.
    const FRotator Rotation(30.0, 450.0, -10.0);
    Root->SetRelativeRotation(Rotation);
    // Normalising would turn the yaw of 450 into 90, so equality with the unchanged rotator shows
    // that the value is passed on as set.
    EXPECT_EQ(Actor->GetActorRotation(), Rotation);
    EXPECT_EQ(Actor->GetActorForwardVector(), Rotation.Vector());

    // A component of another actor is refused as root.
    AActor* Other = World->SpawnActor<AActor>();
    Other->SetRootComponent(Root);
    EXPECT_EQ(Other->GetRootComponent(), nullptr);

    // Destroying the root leaves the actor without one.
    Root->DestroyComponent();
    // An object pointer still resolves to a flagged object, so a null root before any collection
    // means that destroying the component also cleared the actor's reference to it.
    EXPECT_EQ(Actor->GetRootComponent(), nullptr);
    EXPECT_EQ(Actor->GetActorRotation(), FRotator::ZeroRotator);
}

TEST_F(ActorTest, WeakReferencesReadNullAfterDestroyAndObjectPointersAfterCollection)
{
    ATestTwoComponentActor* Actor = World->SpawnActor<ATestTwoComponentActor>();
    // Play begins first, so that the missing tick further down is owed to the destruction and not
    // to components that had never begun.
    World->BeginPlay();
    TWeakObjectPtr<AActor> WeakActor(Actor);
    TWeakObjectPtr<UTestLogComponent> WeakComponent(Actor->First.Get());
    TObjectPtr<UTestLogComponent> Component(Actor->First.Get());

    Actor->Destroy();
    EXPECT_EQ(WeakActor.Get(), nullptr);
    EXPECT_EQ(WeakComponent.Get(), nullptr);
    // The two kinds of pointer differ here: the weak one reads null as soon as its target is
    // flagged, the object pointer only once the target is freed. IsValid is what tells a flagged
    // object from a live one.
    EXPECT_NE(Component.Get(), nullptr);
    EXPECT_FALSE(IsValid(Component.Get()));
    EXPECT_FALSE(Component->IsRegistered());
    EXPECT_TRUE(World->GetActors().IsEmpty());
    EXPECT_TRUE(Actor->GetComponents().IsEmpty());

    World->Tick(LEVELTICK_All, 0.1f);
    // The frame's delta was 0.1, so a value still at -1 shows that the frame did not reach the
    // component.
    EXPECT_EQ(Component->LastTickDelta, -1.f);

    // Component does not keep its target alive: the collection frees it and the pointer then reads
    // null. Actor is a raw pointer and must not be used after this line.
    CollectGarbage();
    EXPECT_EQ(Component.Get(), nullptr);
    EXPECT_EQ(WeakActor.Get(), nullptr);
}

TEST_F(ActorTest, ComponentsAreListedInCreationOrderAndFoundByClass)
{
    ATestTwoComponentActor* Actor = World->SpawnActor<ATestTwoComponentActor>();
    USkeletalMeshComponent* Mesh = NewObject<USkeletalMeshComponent>(Actor);
    EXPECT_THAT(ToVector(Actor->GetComponents()),
                ElementsAre(Actor->First.Get(), Actor->Second.Get(), static_cast<UActorComponent*>(Mesh)));
    EXPECT_EQ(Actor->FindComponentByClass<UTestLogComponent>(), Actor->First.Get());
    // The search accepts subclasses: a skeletal mesh component answers a request for a scene
    // component, though it is not registered.
    EXPECT_EQ(Actor->FindComponentByClass<USceneComponent>(), Mesh);
    EXPECT_EQ(Mesh->GetOwner(), Actor);
    EXPECT_EQ(Mesh->GetWorld(), World);
    EXPECT_TRUE(Actor->First->IsRegistered()) << "spawning registers the class's components";
    EXPECT_FALSE(Mesh->IsRegistered());

    Actor->First->DestroyComponent();
    EXPECT_EQ(Actor->FindComponentByClass<UTestLogComponent>(), Actor->Second.Get());
}

TEST_F(ActorTest, AComponentsOwnerIsTheNearestActorInItsOuterChain)
{
    AActor* Actor = World->SpawnActor<AActor>();
    USceneComponent* Outer = NewObject<USceneComponent>(Actor);
    // The direct outer is a component, so finding the owner takes a second step up the chain.
    USceneComponent* Nested = NewObject<USceneComponent>(Outer);
    EXPECT_EQ(Nested->GetOwner(), Actor);
    EXPECT_EQ(Nested->GetWorld(), World);
    // Without an actor among its outers: no owner, and the outer chain's world.
    USceneComponent* Loose = NewObject<USceneComponent>(World);
    EXPECT_EQ(Loose->GetOwner(), nullptr);
    EXPECT_EQ(Loose->GetWorld(), World);
    USceneComponent* TopLevel = NewObject<USceneComponent>(nullptr);
    EXPECT_EQ(TopLevel->GetWorld(), nullptr);
    // With no outer, this object is not inside World and would not be flagged along with it, so
    // the test flags it itself for a later collection.
    TopLevel->MarkAsGarbage();
}

TEST_F(ActorTest, ComponentNamesAreUniqueWithinTheirActor)
{
    AActor* Actor = World->SpawnActor<AActor>();
    AActor* Other = World->SpawnActor<AActor>();
    UClass* MeshClass = USkeletalMeshComponent::StaticClass();
    EXPECT_EQ(NewObject<USkeletalMeshComponent>(Actor)->GetFName(), FName("SkeletalMeshComponent_0"));
    EXPECT_EQ(NewObject<USkeletalMeshComponent>(Actor)->GetFName(), FName("SkeletalMeshComponent_1"));
    // Numbering is kept per outer: two such names are taken in Actor, yet Other still starts at 0.
    EXPECT_EQ(MakeUniqueObjectName(Other, MeshClass), FName("SkeletalMeshComponent_0"));

    const FName Weapon = MakeUniqueObjectName(Actor, MeshClass, FName("Weapon"));
    // A requested base name gets a number even though nothing in the actor is called Weapon.
    EXPECT_EQ(Weapon, FName("Weapon_0"));
    NewObject<USkeletalMeshComponent>(Actor, MeshClass, Weapon);
    EXPECT_EQ(MakeUniqueObjectName(Actor, MeshClass, FName("Weapon")), FName("Weapon_1"));
}

TEST_F(ActorTest, InstanceComponentsAreListedOnceAndDroppedWhenDestroyed)
{
    AActor* Actor = World->SpawnActor<AActor>();
    UTestLogComponent* Component = NewLogComponent(Actor, "Added");
    EXPECT_EQ(Component->CreationMethod, EComponentCreationMethod::Native);

    Actor->AddInstanceComponent(Component);
    Actor->AddInstanceComponent(Component);
    Actor->AddInstanceComponent(nullptr);
    EXPECT_EQ(Component->CreationMethod, EComponentCreationMethod::Instance);
    ASSERT_EQ(Actor->GetInstanceComponents().Num(), 1);
    EXPECT_EQ(Actor->GetInstanceComponents()[0], Component);

    // Flagged behind the actor's back, it is no longer handed out either.
    UTestLogComponent* Flagged = NewLogComponent(Actor, "Flagged");
    Actor->AddInstanceComponent(Flagged);
    // This bypasses DestroyComponent, so the list itself has to leave out flagged entries when it
    // is read.
    Flagged->MarkAsGarbage();
    EXPECT_EQ(Actor->GetInstanceComponents().Num(), 1);

    Component->DestroyComponent();
    EXPECT_TRUE(Actor->GetInstanceComponents().IsEmpty());
}

TEST_F(ActorTest, ManyInstanceComponentsKeepTheirOrderThroughRemovals)
{
    constexpr int32 NumComponents = 30000;
    AActor* Actor = World->SpawnActor<AActor>();
    AActor* Other = World->SpawnActor<AActor>();
    std::vector<UActorComponent*> Components;
    for (int32 Index = 0; Index < NumComponents; ++Index)
    {
        Components.push_back(NewObject<UTestLogComponent>(Actor));
        Actor->AddInstanceComponent(Components.back());
    }
    // Another actor's component is listed too, and found by its place in the list.
    UActorComponent* Foreign = NewObject<UTestLogComponent>(Other);
    // Foreign joins its own actor's list first. The slot it remembers belongs to that list, so
    // Actor must find it by a scan, also when refusing the second add below.
    Other->AddInstanceComponent(Foreign);
    Actor->AddInstanceComponent(Foreign);
    Actor->AddInstanceComponent(Foreign);

    std::vector<UActorComponent*> Expected;
    for (int32 Index = 0; Index < NumComponents; ++Index)
    {
        // By remainder, 10000 components are removed but stay alive, 10000 are destroyed and 10000
        // stay listed, so the gaps are spread over the whole list.
        if (Index % 3 == 0)
        {
            Actor->RemoveInstanceComponent(Components[size_t(Index)]);
        }
        else if (Index % 3 == 1)
        {
            Components[size_t(Index)]->DestroyComponent();
        }
        else
        {
            Expected.push_back(Components[size_t(Index)]);
        }
    }
    Expected.push_back(Foreign);
    for (int32 Index = 0; Index < NumComponents; Index += 3)
    {
        // A removed component comes back at the end, not in its old place, and the repeated add
        // changes nothing. Expected thus holds 10000 survivors, Foreign, then 10000 returned ones:
        // 20001 in all.
        Actor->AddInstanceComponent(Components[size_t(Index)]);
        Actor->AddInstanceComponent(Components[size_t(Index)]);
        Expected.push_back(Components[size_t(Index)]);
    }

    const auto Listed = Actor->GetInstanceComponents();
    ASSERT_EQ(Listed.Num(), int32(Expected.size()));
    for (int32 Index = 0; Index < Listed.Num(); ++Index)
    {
        ASSERT_EQ(Listed[Index].Get(), Expected[size_t(Index)]) << Index;
        EXPECT_TRUE(Actor->IsInstanceComponent(Expected[size_t(Index)]));
    }
    EXPECT_FALSE(Actor->IsInstanceComponent(Components[1]));
    EXPECT_FALSE(Actor->IsInstanceComponent(nullptr));

    // Its own actor's list kept it through the other list's closing of holes.
    Actor->RemoveInstanceComponent(Foreign);
    EXPECT_FALSE(Actor->IsInstanceComponent(Foreign));
    EXPECT_TRUE(Other->IsInstanceComponent(Foreign));
    EXPECT_EQ(Actor->GetInstanceComponents().Num(), int32(Expected.size()) - 1);
}

TEST_F(ActorTest, DestroyFlagsADeepNestingOfObjects)
{
    // Deep enough that flagging or freeing with one nested call per level could exhaust the stack.
    constexpr int32 Depth = 100000;
    AActor* Actor = World->SpawnActor<AActor>();
    UObject* Outer = NewObject<USceneComponent>(Actor);
    TWeakObjectPtr<UObject> Deepest;
    for (int32 Index = 0; Index < Depth; ++Index)
    {
        Outer = NewObject<UObject>(Outer);
        Deepest = Outer;
    }
    Actor->Destroy();
    EXPECT_TRUE(Deepest.IsStale()) << "flagged";
    // The 100000 nested objects plus the scene component and the actor make 100002. The count is
    // exact, so other garbage still waiting at this point would fail the test.
    EXPECT_EQ(CollectGarbage(), Depth + 2);
}
