#pragma once

#include "Containers/String.h"
#include "CoreTypes.h"

// Number-to-text conversions as the engine's script library writes them.
namespace StringConversion
{
// Decimal digits, a leading '-' for negative values, no padding.
FString Conv_IntToString(int32 Value);

// Fixed-point with six decimals, then trailing zeros of the fraction dropped while keeping at
// least one digit after the point: 3.0 -> "3.0", 17.5 -> "17.5", 1e-07 -> "0.0". A negative zero
// is written as zero; infinities and NaNs are left as printf's "%f" writes them.
FString Conv_DoubleToString(double Value);
} // namespace StringConversion
