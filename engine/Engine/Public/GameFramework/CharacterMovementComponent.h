#pragma once

#include "Components/ActorComponent.h"
#include "Math/Vector.h"

// A character's movement state. Nothing moves the character here: the values are what was set.
class UCharacterMovementComponent : public UActorComponent
{
    DECLARE_ENGINE_CLASS(UCharacterMovementComponent, UActorComponent)

public:
    UCharacterMovementComponent(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

    // Engine units per second.
    FVector Velocity;
    // Engine units per second.
    float MaxWalkSpeed = 600.f;
    // Engine units per second squared.
    FVector Acceleration;

    FVector GetCurrentAcceleration() const { return Acceleration; }
};
