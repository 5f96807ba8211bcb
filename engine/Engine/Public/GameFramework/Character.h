#pragma once

#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Pawn.h"
#include "UObject/ObjectPtr.h"

// A pawn that walks: root "CollisionCylinder" (a scene component), "Mesh" (a skeletal mesh
// component attached to the root) and "CharMoveComp" (its movement), created in that order.
class ACharacter : public APawn
{
    DECLARE_ENGINE_CLASS(ACharacter, APawn)

public:
    ACharacter(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

    TObjectPtr<USkeletalMeshComponent> Mesh;
    TObjectPtr<UCharacterMovementComponent> CharacterMovement;

    USkeletalMeshComponent* GetMesh() const { return Mesh.Get(); }
    UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement.Get(); }

    // The root's physics velocity while the root simulates physics, else the movement
    // component's Velocity, else zero.
    FVector GetVelocity() const override;
};
