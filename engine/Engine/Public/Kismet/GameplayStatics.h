#pragma once

#include "Kismet/BlueprintFunctionLibrary.h"

class UGameplayStatics : public UBlueprintFunctionLibrary
{
    DECLARE_ENGINE_CLASS(UGameplayStatics, UBlueprintFunctionLibrary)

public:
    UGameplayStatics() = default;

    // The delta seconds of the object's world; 0 for a null object or one in no world.
    static float GetWorldDeltaSeconds(const UObject* WorldContextObject);
};
