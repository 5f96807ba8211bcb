#pragma once

#include "CoreTypes.h"

// One of the three coordinate axes.
enum class EAxis : uint8
{
    X,
    Y,
    Z
};

inline constexpr EAxis AllAxes[] = {EAxis::X, EAxis::Y, EAxis::Z};
