/*
 * Finds the current frame time through the world that a context object belongs to.
 */
#include "Kismet/GameplayStatics.h"

#include "Engine/World.h"

IMPLEMENT_ENGINE_CLASS(UGameplayStatics, "/Script/Engine", "GameplayStatics",
                       CLASS_MatchedSerializers | CLASS_RequiredAPI, CASTCLASS_None, "Engine")

float UGameplayStatics::GetWorldDeltaSeconds(const UObject* WorldContextObject)
{
    // A null context or one without a world gives 0, so a caller that divides by the result must
    // check it.
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetDeltaSeconds() : 0.f;
}
