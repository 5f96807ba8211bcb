/*
 * Keeps an enum value as a uint8 whatever the enum's underlying type, narrowing on the way in and
 * casting back on the way out, with implicit conversion both ways for the enum itself but not for
 * plain numbers.
 */
#pragma once

#include "CoreTypes.h"

#include <type_traits>

// An enumeration held in one byte. Any byte can be stored, also one that names no enumerator.
template <typename TEnum> class TEnumAsByte
{
    static_assert(std::is_enum_v<TEnum>);

public:
    using EnumType = TEnum;

    constexpr TEnumAsByte() = default;
    constexpr TEnumAsByte(TEnum Value) : Value(static_cast<uint8>(Value)) {}
    constexpr explicit TEnumAsByte(uint8 Byte) : Value(Byte) {}
    // Keeps the low eight bits only: 256 becomes 0 and -1 becomes 255.
    constexpr explicit TEnumAsByte(int32 Number) : Value(static_cast<uint8>(Number)) {}

    constexpr TEnum GetValue() const { return static_cast<TEnum>(Value); }
    constexpr uint8 GetIntValue() const { return Value; }
    constexpr operator TEnum() const { return GetValue(); }

    constexpr bool operator==(const TEnumAsByte& Other) const = default;
    constexpr bool operator==(TEnum Other) const { return Value == static_cast<uint8>(Other); }

private:
    uint8 Value = 0;
};

static_assert(sizeof(TEnumAsByte<std::byte>) == 1);
