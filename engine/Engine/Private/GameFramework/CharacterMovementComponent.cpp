#include "GameFramework/CharacterMovementComponent.h"

IMPLEMENT_ENGINE_CLASS(UCharacterMovementComponent, "/Script/Engine", "CharacterMovementComponent",
                       CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI |
                           CLASS_DefaultToInstanced | CLASS_HasInstancedReference,
                       CASTCLASS_None, "Engine")

UCharacterMovementComponent::UCharacterMovementComponent(const FObjectInitializer& ObjectInitializer)
    : Super(ObjectInitializer)
{
}
