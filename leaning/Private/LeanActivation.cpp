#include "LeaningComponentBase.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "Kismet/GameplayStatics.h"
#include "Math/MathUtility.h"

namespace
{
// The ease-back ends at the first step that starts with the pitch this close to upright.
constexpr double UprightTolerance = 0.1;
} // namespace

void ULeaningComponentBase::ToggleActivation(TEnumAsByte<Activation> NewComponentActivation)
{
    // Stored as given: a byte naming no enumerator counts as active.
    ComponentActivation = NewComponentActivation;
    if (NewComponentActivation == Inactive)
    {
        // While inactive the update leaves the mesh alone; this timer eases it back. Setting it on
        // the same handle replaces a running one; a frame time of 0 sets none.
        const float Rate = UGameplayStatics::GetWorldDeltaSeconds(this);
        if (UWorld* World = GetWorld())
        {
            World->GetTimerManager().SetTimer(DeactivationTimerHandle, this,
                                              &ULeaningComponentBase::DeactivationStep, Rate, true, -1.f);
        }
    }
    ResetLeanState();
}

void ULeaningComponentBase::DeactivationStep()
{
    UWorld* World = GetWorld();
    if (!World || !World->GetTimerManager().IsTimerActive(DeactivationTimerHandle))
    {
        return;
    }
    // Without OwnerCharacter the timer ends: the owner is no character, or it is gone, or it has
    // not begun play yet (OwnerCharacter is taken at begin-play), so a switch-off before begin-play
    // eases nothing back.
    const ACharacter* Character = OwnerCharacter.Get();
    if (!Character)
    {
        World->GetTimerManager().ClearTimer(DeactivationTimerHandle);
        DeactivationTimerHandle.Invalidate();
        return;
    }
    // Without its mesh, OwnerMesh (not initialised yet) or the easing speed, the step leaves the
    // mesh alone and the timer goes on, so that a later step can act.
    const USkeletalMeshComponent* CharacterMesh = Character->GetMesh();
    USkeletalMeshComponent* Mesh = OwnerMesh.Get();
    if (!IsValid(CharacterMesh) || !Mesh ||
        !LeanInterpolationSpeed.IsValidIndex(DefaultLeanInterpolationWhenMoving))
    {
        return;
    }

    // Read through the character's Mesh at every step, written to OwnerMesh.
    const FRotator Rotation = CharacterMesh->GetRelativeRotation();
    const double Speed = double(LeanInterpolationSpeed[DefaultLeanInterpolationWhenMoving]);
    const double DeltaSeconds = double(UGameplayStatics::GetWorldDeltaSeconds(this));
    // A speed that is not above 0 (NaN included) lands upright at once.
    const double NewPitch = Speed > 0.0 ? FMath::FInterpTo(Rotation.Pitch, 0.0, DeltaSeconds, Speed) : 0.0;
    // Yaw and roll go back exactly as read, in double.
    Mesh->SetRelativeRotation(FRotator(NewPitch, Rotation.Yaw, Rotation.Roll), false, nullptr,
                              ETeleportType::None);

    // Tested on the pitch read before this step: the last step has still applied its value.
    if (FMath::Abs(Rotation.Pitch) > UprightTolerance)
    {
        return;
    }
    World->GetTimerManager().ClearTimer(DeactivationTimerHandle);
    DeactivationTimerHandle.Invalidate();
}

int32 ULeaningComponentBase::GetLeanAngle()
{
    // (2a + 0.5 in float) rounded half-to-even, then halved: exact halves round up. A NaN or a lean
    // past the int32 range reads as the hardware conversion's integer-indefinite value halved,
    // -1073741824, never undefined behaviour.
    return FMath::RoundToInt(GetPreciseLeanAngle());
}

float ULeaningComponentBase::GetPreciseLeanAngle()
{
    // Clears the sign bit: -0 reads 0.
    return FMath::Abs(LeanAngle);
}

int32 ULeaningComponentBase::GetOverallAngle()
{
    return OverallAngle;
}

float ULeaningComponentBase::GetOverallAnglePrecise()
{
    return OverallAnglePrecise;
}
