#include "LeaningComponentBase.h"

#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "UObject/UObjectGlobals.h"

ULeaningComponentBase::ULeaningComponentBase() : UActorComponent(FObjectInitializer::Get())
{
    PrimaryComponentTick.bCanEverTick = true;
    LeanIntensity = 3.0f;
    LeanLimit_inDegree = 35.0f;
    ComponentActivation = Active;
    LeanInterpolationSpeed.Empty();
    LeanInterpolationSpeed.Add(5.24f);
    LeanInterpolationSpeed.Add(17.5f);
    DebugView = false;
    AngleCalculation = On;
    bLeanInitialized = false;
}

// Clears no timer: a timer of a component that no longer exists calls nothing.
ULeaningComponentBase::~ULeaningComponentBase() = default;

void ULeaningComponentBase::BeginPlay()
{
    // First, so that a Blueprint begin-play event sees the component before set-up.
    Super::BeginPlay();
    if (ACharacter* Character = Cast<ACharacter>(GetOwner()))
    {
        SetupLeaning(Character);
    }
}

void ULeaningComponentBase::SetupLeaning(ACharacter* Character)
{
    OwnerCharacter = Character;
    // The handle is not kept: nothing ever clears this one-shot timer.
    if (UWorld* World = GetWorld())
    {
        FTimerHandle InitializeHandle;
        World->GetTimerManager().SetTimer(InitializeHandle, this, &ULeaningComponentBase::InitializeLeaning,
                                          0.01f, false, -1.f);
    }
}

void ULeaningComponentBase::InitializeLeaning()
{
    // A character gone or flagged by now leaves the component uninitialised for good.
    ACharacter* Character = OwnerCharacter.Get();
    if (!Character)
    {
        return;
    }
    // A character without a mesh still initialises; the update then skips the lean.
    OwnerMesh = Character->GetMesh();
    CurrentActorRotation = Character->GetActorRotation();
    // Without a movement component there is no acceleration to measure: 0, and still initialised.
    const UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    AccelerationMagnitude = IsValid(Movement) ? float(Movement->GetCurrentAcceleration().Size()) : 0.f;
    bLeanInitialized = true;
}

void ULeaningComponentBase::TickComponent(float DeltaTime, ELevelTick TickType,
                                          FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    if (bLeanInitialized)
    {
        UpdateLean(DeltaTime);
    }
}
