#pragma once

#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "UObject/WeakObjectPtr.h"

// An actor that a controller can possess.
class APawn : public AActor
{
    DECLARE_ENGINE_CLASS(APawn, AActor)

public:
    APawn(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

    // Null without a controller, and once it is flagged or freed.
    AController* GetController() const { return Controller.Get(); }
    void SetController(AController* NewController) { Controller = NewController; }

    // The controller's control rotation; the zero rotator without a controller.
    virtual FRotator GetControlRotation() const;

private:
    TWeakObjectPtr<AController> Controller;
};
