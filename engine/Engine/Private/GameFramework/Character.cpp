/*
 * Assembles a character from a root scene component, a skeletal mesh attached to it and a movement
 * component, and chooses which of them supplies its velocity.
 */
#include "GameFramework/Character.h"

IMPLEMENT_ENGINE_CLASS(ACharacter, "/Script/Engine", "Character",
                       CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI,
                       EClassCastFlags::ACharacter, "Engine")

ACharacter::ACharacter(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    // Created first because the mesh is attached to it below.
    USceneComponent* CollisionCylinder = CreateDefaultSubobject<USceneComponent>(FName("CollisionCylinder"));
    SetRootComponent(CollisionCylinder);
    Mesh = CreateDefaultSubobject<USkeletalMeshComponent>(FName("Mesh"));
    if (USkeletalMeshComponent* MeshComponent = GetMesh())
    {
        MeshComponent->SetupAttachment(CollisionCylinder);
    }
    CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>(FName("CharMoveComp"));
}

FVector ACharacter::GetVelocity() const
{
    const USceneComponent* Root = GetValidRootComponent();
    // While the root simulates physics, its physics velocity is the real one and the movement
    // component is not asked. Otherwise that component's Velocity is used, or zero without a valid
    // component.
    if (Root && Root->IsSimulatingPhysics())
    {
        return Root->GetPhysicsLinearVelocity();
    }
    const UCharacterMovementComponent* Movement = CharacterMovement.GetValid();
    return Movement ? Movement->Velocity : FVector::ZeroVector;
}
