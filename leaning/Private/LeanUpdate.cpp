#include "LeaningComponentBase.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Kismet/GameplayStatics.h"
#include "Math/MathUtility.h"
#include "Math/Vector.h"

#include <cmath>

namespace
{
// Above this squared speed (a speed of 100, vertical part included) the turn is measured against
// the rotation of the last leaning update; at or below it the turn input is 0.
constexpr double MovingSpeedSquared = 10000.0;
// The float nearest 1/7: turns degrees per second into turn input.
constexpr float TurnInputScale = 0.14285715f;
// How far the speed may be from the walking speed before a wide overall angle cuts the turn.
constexpr double WalkSpeedTolerance = 100.0;
constexpr float MinLeanDivisor = 1.5f;
// The points compared by the overall angle lie this far out from the mesh.
constexpr double OverallAngleReach = 1500.0;
constexpr double DegreesPerRadian = 57.29577951308232;

// The X and Y of FRotator::Vector() to the bit, without the pitch sine it also computes: the
// overall angle uses no Z.
void GroundDirection(const FRotator& Rotation, double& OutX, double& OutY)
{
    const double PitchRad = Rotation.Pitch * (PI / 180.0);
    const double YawRad = Rotation.Yaw * (PI / 180.0);
    const double CP = std::cos(PitchRad);
    OutX = CP * std::cos(YawRad);
    OutY = CP * std::sin(YawRad);
}

// The angle, 0..180 degrees, between the points OverallAngleReach out from the mesh's relative
// location along the control and the facing directions (the actor rotation's), at the mesh's
// height: the mesh's offset from its parent therefore changes it. Sums in double, then dot and
// squared lengths rounded to float, and the cosine formed in float.
float ComputeOverallAngle(const FRotator& ControlRotation, const FRotator& ActorRotation,
                          const FVector& Location)
{
    double ControlX, ControlY, ForwardX, ForwardY;
    GroundDirection(ControlRotation, ControlX, ControlY);
    GroundDirection(ActorRotation, ForwardX, ForwardY);
    const FVector A(Location.X + OverallAngleReach * ControlX, Location.Y + OverallAngleReach * ControlY,
                    Location.Z);
    const FVector B(Location.X + OverallAngleReach * ForwardX, Location.Y + OverallAngleReach * ForwardY,
                    Location.Z);
    const float Dot = float(FVector::DotProduct(A, B));
    const float SizeSquaredA = float(A.SizeSquared());
    const float SizeSquaredB = float(B.SizeSquared());
    const float Cosine = Dot / std::sqrt(SizeSquaredA * SizeSquaredB);
    // A zero point (or an overflow) gives NaN: counted as opposite, 180 degrees. The result stays
    // within [0, 180], so its truncation to int32 is always defined.
    const double Widened = double(Cosine);
    const double Clamped = (std::isnan(Widened) || Widened < -1.0) ? -1.0 : FMath::Min(Widened, 1.0);
    return float(std::acos(Clamped) * DegreesPerRadian);
}

// Sets the pitch, keeping the yaw and roll that GetMeshYawRoll gave (float, widened back).
void SetMeshPitch(USkeletalMeshComponent& Mesh, const float Pitch, const TArray<float>& YawRoll)
{
    Mesh.SetRelativeRotation(FRotator(double(Pitch), double(YawRoll[0]), double(YawRoll[1])), false, nullptr,
                             ETeleportType::None);
}
} // namespace

void ULeaningComponentBase::UpdateLean(const float DeltaTime)
{
    // Before any change: the text shows what the previous update left.
    ShowDebugInfo(DebugView);

    if (ComponentActivation == Inactive)
    {
        LeanFadeAlpha = 0.f;
        ResetLeanState();
        return;
    }

    // The lean needs the character, its movement and its mesh: without any of them (gone, or
    // flagged for destruction) this update does nothing more.
    ACharacter* Character = OwnerCharacter.Get();
    const UCharacterMovementComponent* Movement =
        Character ? Character->CharacterMovement.GetValid() : nullptr;
    USkeletalMeshComponent* Mesh = OwnerMesh.Get();
    if (!Character || !Movement || !Mesh)
    {
        return;
    }

    AccelerationMagnitude = float(Movement->GetCurrentAcceleration().Size());

    // The facing direction is the actor rotation's (the forward axis without a root as well).
    const FRotator ActorRotation = Character->GetActorRotation();
    if (AngleCalculation == On)
    {
        OverallAnglePrecise =
            ComputeOverallAngle(Character->GetControlRotation(), ActorRotation, Mesh->GetRelativeLocation());
        OverallAngle = static_cast<int32>(OverallAnglePrecise);
    }

    CurrentActorRotation = ActorRotation;

    if (!(AccelerationMagnitude > 0.f))
    {
        EaseToUpright(DeltaTime);
        return;
    }

    const FVector Velocity = Character->GetVelocity();
    const FRotator& Reference =
        Velocity.SizeSquared() > MovingSpeedSquared ? PreviousActorRotation : CurrentActorRotation;
    // The yaw of FRotator::NormalizedDeltaRotator(Reference, CurrentActorRotation), the only axis used.
    const double DeltaYaw = FRotator::NormalizeAxis(Reference.Yaw - CurrentActorRotation.Yaw);
    // A DeltaTime of 0 or a subnormal one gives an infinite or NaN input, which the smoothing would
    // keep for good: such a frame counts as no turn.
    float TurnInput = float(DeltaYaw / double(DeltaTime)) * TurnInputScale;
    if (!std::isfinite(TurnInput))
    {
        TurnInput = 0.f;
    }

    // Looking well to the side while not walking at about walking speed: no lean into the turn.
    if (AngleCalculation == On && OverallAngle > 2)
    {
        const float Speed = float(Velocity.Size());
        if (FMath::Abs(double(Speed) - double(Movement->MaxWalkSpeed)) > WalkSpeedTolerance)
        {
            TurnInput = 0.f;
        }
    }

    // Without a smoothing speed the lean cannot be computed: the update stops before the lean state.
    if (!LeanInterpolationSpeed.IsValidIndex(DefaultLeanInterpolationWhenMoving))
    {
        return;
    }
    SmoothedTurnInput =
        float(FMath::FInterpTo(double(SmoothedTurnInput), double(TurnInput), double(DeltaTime),
                               double(LeanInterpolationSpeed[DefaultLeanInterpolationWhenMoving])));
    // The fade follows the world's frame time, not the tick's.
    LeanFadeAlpha = float(FMath::FInterpTo(double(LeanFadeAlpha), 1.0,
                                           double(UGameplayStatics::GetWorldDeltaSeconds(this)), 1.0));
    PreviousActorRotation = CurrentActorRotation;

    const float Divisor = LeanIntensity >= MinLeanDivisor ? LeanIntensity : MinLeanDivisor;
    // Yaw increasing (a negative input) leans to the positive side.
    const float Unclamped = -(SmoothedTurnInput / Divisor);
    LeanAngle = FMath::Clamp(Unclamped, -LeanLimit_inDegree, LeanLimit_inDegree) * LeanFadeAlpha;

    SetMeshPitch(*Mesh, LeanAngle, GetMeshYawRoll());
}

void ULeaningComponentBase::EaseToUpright(const float DeltaTime)
{
    // Without the mesh or the easing speed there is nothing to ease: the step is skipped.
    USkeletalMeshComponent* Mesh = OwnerMesh.Get();
    if (!Mesh || !LeanInterpolationSpeed.IsValidIndex(TransitionspeedToTheDefaultCharacterRotation))
    {
        return;
    }
    const float Pitch = float(Mesh->GetRelativeRotation().Pitch);
    const float NewPitch =
        float(FMath::FInterpTo(double(Pitch), 0.0, double(DeltaTime),
                               double(LeanInterpolationSpeed[TransitionspeedToTheDefaultCharacterRotation])));
    SetMeshPitch(*Mesh, NewPitch, GetMeshYawRoll());
    // The pitch before this step, not the new one.
    SmoothedTurnInput = Pitch;
}

void ULeaningComponentBase::ResetLeanState()
{
    PreviousActorRotation = FRotator::ZeroRotator;
    if (const ACharacter* Character = OwnerCharacter.Get())
    {
        CurrentActorRotation = Character->GetActorRotation();
    }
    SmoothedTurnInput = 0.f;
    LeanFadeAlpha = 0.f;
    LeanAngle = 0.f;
}

TArray<float> ULeaningComponentBase::GetMeshYawRoll()
{
    // Callers have the mesh; without one both read 0.
    const USkeletalMeshComponent* Mesh = OwnerMesh.Get();
    const FRotator Rotation = Mesh ? Mesh->GetRelativeRotation() : FRotator::ZeroRotator;
    return TArray<float>{float(Rotation.Yaw), float(Rotation.Roll)};
}
