/*
 * Spawns a character into a fresh world and checks which parts its constructor builds, which
 * source its velocity is taken from, and that its movement component hands back the acceleration
 * stored in it. FWorldTest makes the world before each test, then destroys and collects it, so the
 * tests share no actors and do no clean-up of their own.
 */
#include "EngineTestSupport.h"

#include "GameFramework/Character.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

using CharacterTest = FWorldTest;

TEST_F(CharacterTest, ConstructorBuildsRootMeshAndMovement)
{
    ACharacter* Character = World->SpawnActor<ACharacter>();
    USceneComponent* Root = Character->GetRootComponent();
    ASSERT_NE(Root, nullptr);
    EXPECT_EQ(Root->GetFName(), FName("CollisionCylinder"));
    // The comparison is with the exact class, so a root of a derived class would fail even under
    // the right name.
    EXPECT_EQ(Root->GetClass(), USceneComponent::StaticClass());
    ASSERT_NE(Character->GetMesh(), nullptr);
    EXPECT_EQ(Character->GetMesh()->GetFName(), FName("Mesh"));
    EXPECT_EQ(Character->GetMesh()->GetAttachParent(), Root);
    ASSERT_NE(Character->GetCharacterMovement(), nullptr);
    EXPECT_EQ(Character->GetCharacterMovement()->GetFName(), FName("CharMoveComp"));
    EXPECT_EQ(Character->GetCharacterMovement()->MaxWalkSpeed, 600.f);
    // ElementsAre compares position by position, so the list must hold these three components in
    // this order and nothing else.
    EXPECT_THAT(ToVector(Character->GetComponents()),
                ElementsAre(static_cast<UActorComponent*>(Root), Character->GetMesh(),
                            Character->GetCharacterMovement()));
    EXPECT_TRUE(Character->GetMesh()->IsRegistered());
    EXPECT_EQ(Cast<ACharacter>(static_cast<UObject*>(Character)), Character);
    EXPECT_TRUE(Character->IsA<APawn>());
}

TEST_F(CharacterTest, VelocityIsPhysicsThenMovementThenZero)
{
    ACharacter* Character = World->SpawnActor<ACharacter>();
    Character->GetCharacterMovement()->Velocity = FVector(4.0, 5.0, 6.0);
    // The two sources hold different vectors, so the result tells which one was read. A physics
    // velocity set while simulation is off stays unreported.
    Character->GetRootComponent()->SetPhysicsLinearVelocity(FVector(1.0, 2.0, 3.0));
    EXPECT_EQ(Character->GetVelocity(), FVector(4.0, 5.0, 6.0));

    Character->GetRootComponent()->SetSimulatePhysics(true);
    EXPECT_EQ(Character->GetVelocity(), FVector(1.0, 2.0, 3.0));

    Character->GetRootComponent()->SetSimulatePhysics(false);
    Character->GetCharacterMovement()->DestroyComponent();
    // Destroying the movement component is enough to bring the velocity to zero; collection is
    // needed before the null check on the getter.
    EXPECT_EQ(Character->GetVelocity(), FVector::ZeroVector);
    CollectGarbage();
    EXPECT_EQ(Character->GetCharacterMovement(), nullptr);
    EXPECT_EQ(Character->GetVelocity(), FVector::ZeroVector);
}

TEST_F(CharacterTest, MovementReportsItsAcceleration)
{
    ACharacter* Character = World->SpawnActor<ACharacter>();
    Character->GetCharacterMovement()->Acceleration = FVector(3.0, 4.0, 0.0);
    EXPECT_EQ(Character->GetCharacterMovement()->GetCurrentAcceleration(), FVector(3.0, 4.0, 0.0));
}
