#pragma once

#include "Components/ActorComponent.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "CoreTypes.h"
#include "LeaningTypes.h"
#include "Math/Rotator.h"
#include "Templates/EnumAsByte.h"
#include "TimerManager.h"
#include "UObject/WeakObjectPtr.h"

class ACharacter;
class USkeletalMeshComponent;
struct FFrame;

// Tilts the owning character's skeletal mesh into turns: every frame the mesh's relative pitch
// is set to a lean angle that follows the character's smoothed turn rate while it accelerates,
// limited to LeanLimit_inDegree and faded in after each reset; the pitch eases back to upright
// while the character does not accelerate, and after a switch-off.
//
// Angles are in degrees, times in seconds. The component's own angles, rates and tuning values
// are floats; the smoothing targets and speeds are doubles; rotators hold doubles.
//
// Life: begin-play on a character starts a 0.01 s one-shot timer; when it fires the component
// takes the character's mesh and is initialised; from then on every tick updates the lean. On
// any other owner it stays uninitialised and its tick does nothing of its own.
class ULeaningComponentBase : public UActorComponent
{
    DECLARE_ENGINE_CLASS(ULeaningComponentBase, UActorComponent)

public:
    // The six tuning values, editable in the editor. Their records describe them in this order.

    // Divisor of the turn input; larger leans less. Below 1.5 counts as 1.5.
    float LeanIntensity;
    // Largest lean either side, degrees.
    float LeanLimit_inDegree;
    // Inactive: every update resets the lean state instead of leaning.
    TEnumAsByte<Activation> ComponentActivation;
    // Indexed by ELeanInterpolationName: [0] smooths the turn input and eases back after a
    // switch-off, [1] eases back to upright while not accelerating. Only [0] and [1] are read.
    TArray<float> LeanInterpolationSpeed;
    // Posts the debug text on every update.
    bool DebugView;
    // On: the overall angle is computed every update, and the speed cut-off applies.
    TEnumAsByte<EAngleCalculationActivation> AngleCalculation;

    // Weak, so that a mesh or character destroyed while the component still ticks reads as null.
    TWeakObjectPtr<USkeletalMeshComponent> OwnerMesh;
    TWeakObjectPtr<ACharacter> OwnerCharacter;
    FRotator CurrentActorRotation;
    FRotator PreviousActorRotation;
    float AccelerationMagnitude = 0.f;
    // Scaled yaw rate (degrees per second / 7) after a leaning update; the pitch before the
    // easing step after an idle one.
    float SmoothedTurnInput = 0.f;
    // Weight 0..1 of the lean; 0 after a reset, eased back to 1.
    float LeanFadeAlpha = 0.f;
    // Signed, applied as the mesh's relative pitch.
    float LeanAngle = 0.f;
    // Angle between the control and the facing direction, 0..180.
    float OverallAnglePrecise = 0.f;
    // OverallAnglePrecise truncated toward zero.
    int32 OverallAngle = 0;
    bool bLeanInitialized;
    double IntensityTarget = 0.0;
    double IntensityInterpSpeed = 0.0;
    double LimitTarget = 0.0;
    double LimitInterpSpeed = 0.0;
    FTimerHandle IntensityTimerHandle;
    FTimerHandle LimitTimerHandle;
    FTimerHandle DeactivationTimerHandle;

    ULeaningComponentBase();
    ~ULeaningComponentBase() override;

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    // Blueprint setters. Values are stored as given, without any check.

    // At once, or smoothed toward NewLeanIntensity by a looping timer at the world's current
    // frame time (no timer, and a running smoothing stopped, when that time is 0).
    void SetNewLeanIntensity(SmoothParams SmoothInterpolation, float NewLeanIntensity);
    // As SetNewLeanIntensity, for LeanLimit_inDegree.
    void SetNewLeanLimit(SmoothParams SmoothInterpolation, float NewLeanLimit);
    // Overwrites the entries whose keys the map holds; other keys are ignored.
    void SetNewLeanInterpolation(TMap<TEnumAsByte<ELeanInterpolationName>, float> NewLeanInterpolation);
    // Stores the value as given; Inactive also starts the ease-back timer. Always resets the lean.
    void ToggleActivation(TEnumAsByte<Activation> NewComponentActivation);

    // Blueprint getters: the values the last update stored; the lean's sign is dropped.

    // |LeanAngle| rounded to the nearest integer, exact halves up.
    int32 GetLeanAngle();
    float GetPreciseLeanAngle();
    int32 GetOverallAngle();
    float GetOverallAnglePrecise();

private:
    // The native entries of the eight Blueprint functions and the natives registration that stores
    // them in the class; defined with the class's records.
    static void execGetLeanAngle(UObject* Context, FFrame& Stack, void* Result);
    static void execGetOverallAngle(UObject* Context, FFrame& Stack, void* Result);
    static void execGetOverallAnglePrecise(UObject* Context, FFrame& Stack, void* Result);
    static void execGetPreciseLeanAngle(UObject* Context, FFrame& Stack, void* Result);
    static void execSetNewLeanIntensity(UObject* Context, FFrame& Stack, void* Result);
    static void execSetNewLeanInterpolation(UObject* Context, FFrame& Stack, void* Result);
    static void execSetNewLeanLimit(UObject* Context, FFrame& Stack, void* Result);
    static void execToggleActivation(UObject* Context, FFrame& Stack, void* Result);
    static void StaticRegisterNativesULeaningComponentBase();

    void SetupLeaning(ACharacter* Character);
    // Called once by the timer SetupLeaning sets.
    void InitializeLeaning();
    void UpdateLean(float DeltaTime);
    void EaseToUpright(float DeltaTime);
    void ResetLeanState();
    // The mesh's relative yaw and roll, each rounded to float.
    TArray<float> GetMeshYawRoll();
    void ShowDebugInfo(bool bShow);
    // Timer callbacks.
    void IntensityStep();
    void LimitStep();
    void DeactivationStep();
};
