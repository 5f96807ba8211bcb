#pragma once

#include "Components/ActorComponent.h"
#include "Math/Vector.h"
#include "Misc/CacheLine.h"

// A character's movement state. Nothing moves the character here: the values are what was set.
class UCharacterMovementComponent : public UActorComponent
{
    DECLARE_ENGINE_CLASS(UCharacterMovementComponent, UActorComponent)

public:
    UCharacterMovementComponent(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

    // The three lie on one cache line, past the lines of the base class, which a frame reading
    // them does not touch.
    // Engine units per second.
    alignas(CacheLineBytes) FVector Velocity;
    // Engine units per second.
    float MaxWalkSpeed = 600.f;
    // Engine units per second squared.
    FVector Acceleration;

    FVector GetCurrentAcceleration() const { return Acceleration; }
};
