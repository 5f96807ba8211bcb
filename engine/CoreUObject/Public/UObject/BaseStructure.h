#pragma once

#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

class UScriptStruct;

// The reflected structure of a core value type, in "/Script/CoreUObject": TBaseStructure<FVector>::Get()
// is "Vector", and so "Rotator", "Quat" and "Transform". Built on first request.
template <typename T> struct TBaseStructure;

template <> struct TBaseStructure<FVector>
{
    static UScriptStruct* Get();
};
template <> struct TBaseStructure<FRotator>
{
    static UScriptStruct* Get();
};
template <> struct TBaseStructure<FQuat>
{
    static UScriptStruct* Get();
};
template <> struct TBaseStructure<FTransform>
{
    static UScriptStruct* Get();
};
