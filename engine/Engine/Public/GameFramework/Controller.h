#pragma once

#include "GameFramework/Actor.h"

// The will behind a pawn; it holds the direction the pawn is asked to look in.
class AController : public AActor
{
    DECLARE_ENGINE_CLASS(AController, AActor)

public:
    AController(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

    FRotator GetControlRotation() const { return ControlRotation; }
    void SetControlRotation(const FRotator& NewRotation) { ControlRotation = NewRotation; }

private:
    FRotator ControlRotation;
};
