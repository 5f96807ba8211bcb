#include "LeaningComponentBase.h"

#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Math/MathUtility.h"

namespace
{
// A smoothing ends at the first step that leaves its value this close to the target; the value
// is not snapped onto it.
constexpr double SmoothingTolerance = 0.1;

// One value smoothed toward a target by a looping timer: the members of one tuning value.
struct FSmoothedValue
{
    float& Value;
    double& Target;
    double& Speed;
    FTimerHandle& Handle;
    void (ULeaningComponentBase::*Step)();
};

// Immediate: stores the value and leaves a running smoothing alone, which then moves the value on
// toward its own target. Smoothed: (re)starts the timer at the world's current frame time; a
// frame time of 0 sets none and stops a running one.
void SetTuningValue(ULeaningComponentBase& Component, const FSmoothedValue& Smoothed,
                    const SmoothParams& Params, const float NewValue)
{
    if (!Params.SmoothInterpolation)
    {
        Smoothed.Value = NewValue;
        return;
    }
    Smoothed.Speed = double(Params.InterpolationSpeed);
    Smoothed.Target = double(NewValue);
    const float Rate = UGameplayStatics::GetWorldDeltaSeconds(&Component);
    if (UWorld* World = Component.GetWorld())
    {
        World->GetTimerManager().SetTimer(Smoothed.Handle, &Component, Smoothed.Step, Rate, true, -1.f);
    }
}

// Each step moves by the frame time of its own moment, so several steps caught up in one long
// frame each take that frame's full delta.
void StepTuningValue(ULeaningComponentBase& Component, const FSmoothedValue& Smoothed)
{
    const float DeltaSeconds = UGameplayStatics::GetWorldDeltaSeconds(&Component);
    Smoothed.Value = float(
        FMath::FInterpTo(double(Smoothed.Value), Smoothed.Target, double(DeltaSeconds), Smoothed.Speed));
    UWorld* World = Component.GetWorld();
    if (!World)
    {
        return;
    }
    FTimerManager& TimerManager = World->GetTimerManager();
    if (!TimerManager.IsTimerActive(Smoothed.Handle) ||
        FMath::Abs(double(Smoothed.Value) - Smoothed.Target) > SmoothingTolerance)
    {
        return;
    }
    TimerManager.ClearTimer(Smoothed.Handle);
}
} // namespace

void ULeaningComponentBase::SetNewLeanIntensity(SmoothParams SmoothInterpolation, float NewLeanIntensity)
{
    SetTuningValue(*this,
                   {LeanIntensity, IntensityTarget, IntensityInterpSpeed, IntensityTimerHandle,
                    &ULeaningComponentBase::IntensityStep},
                   SmoothInterpolation, NewLeanIntensity);
}

void ULeaningComponentBase::SetNewLeanLimit(SmoothParams SmoothInterpolation, float NewLeanLimit)
{
    SetTuningValue(*this,
                   {LeanLimit_inDegree, LimitTarget, LimitInterpSpeed, LimitTimerHandle,
                    &ULeaningComponentBase::LimitStep},
                   SmoothInterpolation, NewLeanLimit);
}

void ULeaningComponentBase::IntensityStep()
{
    StepTuningValue(*this, {LeanIntensity, IntensityTarget, IntensityInterpSpeed, IntensityTimerHandle,
                            &ULeaningComponentBase::IntensityStep});
}

void ULeaningComponentBase::LimitStep()
{
    StepTuningValue(*this, {LeanLimit_inDegree, LimitTarget, LimitInterpSpeed, LimitTimerHandle,
                            &ULeaningComponentBase::LimitStep});
}

void ULeaningComponentBase::SetNewLeanInterpolation(
    TMap<TEnumAsByte<ELeanInterpolationName>, float> NewLeanInterpolation)
{
    // Entry 0 first, then entry 1. A key whose entry the array (edited shorter) does not have is
    // ignored: the array's length never changes here.
    for (const ELeanInterpolationName Name :
         {DefaultLeanInterpolationWhenMoving, TransitionspeedToTheDefaultCharacterRotation})
    {
        const float* NewSpeed = NewLeanInterpolation.Find(Name);
        if (NewSpeed && LeanInterpolationSpeed.IsValidIndex(Name))
        {
            LeanInterpolationSpeed[Name] = *NewSpeed;
        }
    }
}
