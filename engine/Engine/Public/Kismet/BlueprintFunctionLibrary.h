#pragma once

#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

// The abstract base of classes that only hold static functions for Blueprint.
class UBlueprintFunctionLibrary : public UObject
{
    DECLARE_ENGINE_CLASS(UBlueprintFunctionLibrary, UObject)

public:
    UBlueprintFunctionLibrary() = default;
};
