#pragma once

#include "CoreTypes.h"

#include <type_traits>

// Plain, unscoped one-byte enumerations: content and Blueprint refer to the enumerators by their
// bare names.

// Whether the component leans at all.
enum Activation : uint8
{
    Active = 0,
    Inactive = 1,
};

// Whether the overall angle is computed (and the speed cut-off of the turn input applies).
enum EAngleCalculationActivation : uint8
{
    On = 0,
    Off = 1,
};

// Names the two entries of the component's interpolation speeds, by index.
enum ELeanInterpolationName : uint8
{
    DefaultLeanInterpolationWhenMoving = 0,
    TransitionspeedToTheDefaultCharacterRotation = 1,
};

// How a tuning setter applies its value: at once, or smoothed toward it at InterpolationSpeed
// (per second) by a looping world timer.
struct SmoothParams
{
    bool SmoothInterpolation = false;
    float InterpolationSpeed = 6.0f;
};

// Registered with the module's types; no code uses it. Two vectors' worth of plain doubles, so
// that constructing one without value initialisation writes nothing.
struct LeanTargetVectors
{
    double Origin[3];
    double Target[3];
};

static_assert(sizeof(LeanTargetVectors) == 48 && alignof(LeanTargetVectors) == 8);
static_assert(std::is_trivially_copyable_v<SmoothParams> && std::is_trivially_copyable_v<LeanTargetVectors>);
