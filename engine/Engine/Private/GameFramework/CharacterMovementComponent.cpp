/*
 * Registers the movement component class and ties the memory layout of three of its fields to
 * fixed cache lines through static assertions.
 */
#include "GameFramework/CharacterMovementComponent.h"

IMPLEMENT_ENGINE_CLASS(UCharacterMovementComponent, "/Script/Engine", "CharacterMovementComponent",
                       CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI |
                           CLASS_DefaultToInstanced | CLASS_HasInstancedReference,
                       CASTCLASS_None, "Engine")

UCharacterMovementComponent::UCharacterMovementComponent(const FObjectInitializer& ObjectInitializer)
    : Super(ObjectInitializer)
{
    // Adding, resizing or reordering fields ahead of these can move them to another line and trip
    // the assertions.
    STATIC_ASSERT_ON_CACHE_LINE(UCharacterMovementComponent, Velocity, 2);
    STATIC_ASSERT_ON_CACHE_LINE(UCharacterMovementComponent, MaxWalkSpeed, 2);
    STATIC_ASSERT_ON_CACHE_LINE(UCharacterMovementComponent, Acceleration, 2);
}
