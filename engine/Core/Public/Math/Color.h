/*
 * Holds a colour as four bytes that compare exactly and can be copied as raw memory.
 */
#pragma once

#include "CoreTypes.h"

#include <type_traits>

// An 8-bit-per-channel colour; A = 255 is opaque.
struct FColor
{
    uint8 R;
    uint8 G;
    uint8 B;
    uint8 A;

    // Transparent black: alpha is 0 here, but 255 when left out below.
    constexpr FColor() : R(0), G(0), B(0), A(0) {}
    constexpr FColor(const uint8 InR, const uint8 InG, const uint8 InB, const uint8 InA = 255)
        : R(InR), G(InG), B(InB), A(InA)
    {
    }

    static const FColor Red;

    constexpr bool operator==(const FColor& C) const = default;
};

inline constexpr FColor FColor::Red(255, 0, 0, 255);

static_assert(std::is_trivially_copyable_v<FColor>);
