/*
 * Registers the pawn class and takes a pawn's control rotation from its controller.
 */
#include "GameFramework/Pawn.h"

IMPLEMENT_ENGINE_CLASS(APawn, "/Script/Engine", "Pawn",
                       CLASS_Config | CLASS_MatchedSerializers | CLASS_RequiredAPI, EClassCastFlags::APawn,
                       "Engine")

APawn::APawn(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}

FRotator APawn::GetControlRotation() const
{
    // Without a controller the result is zero rotation, not the rotation of the actor.
    const AController* Controller = GetController();
    return Controller ? Controller->GetControlRotation() : FRotator::ZeroRotator;
}
