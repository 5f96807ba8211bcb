/*
 * Formats numbers as text. Doubles are printed with six decimals, then trimmed of trailing zeros
 * down to at least one decimal.
 */
#include "Misc/StringConversion.h"

#include <cstdio>
#include <string>
#include <utility>

namespace
{
// An optional sign, digits and exactly one decimal point.
bool IsPlainDecimal(const std::string& Text)
{
    size_t Index = (!Text.empty() && (Text[0] == '-' || Text[0] == '+')) ? 1 : 0;
    int32 Points = 0;
    int32 Digits = 0;
    for (; Index < Text.size(); ++Index)
    {
        const char Char = Text[Index];
        if (Char == '.')
        {
            ++Points;
        }
        else if (Char >= '0' && Char <= '9')
        {
            ++Digits;
        }
        else
        {
            return false;
        }
    }
    // The point is required because trimming zeros from a whole number would change it, turning
    // "100" into "1". Infinity and NaN contain letters and fail earlier, so they stay as printed.
    return Points == 1 && Digits > 0;
}
} // namespace

namespace StringConversion
{
FString Conv_IntToString(const int32 Value)
{
    return FString(std::to_string(Value));
}

FString Conv_DoubleToString(double Value)
{
    // Negative zero also compares equal to 0.0, so this assignment drops its minus sign.
    if (Value == 0.0)
    {
        Value = 0.0;
    }
    // Sized by a first pass: "%f" of a large double runs to over 300 characters.
    const int Length = std::snprintf(nullptr, 0, "%f", Value);
    if (Length <= 0)
    {
        return FString();
    }
    // The extra byte holds the terminator that snprintf writes; the resize after printing removes
    // it.
    std::string Text(static_cast<size_t>(Length) + 1, '\0');
    std::snprintf(Text.data(), Text.size(), "%f", Value);
    Text.resize(static_cast<size_t>(Length));

    if (IsPlainDecimal(Text))
    {
        // "1.500000" becomes "1.5". "3.000000" stops at the point, leaving "3.", and gets one zero
        // back.
        const size_t LastKept = Text.find_last_not_of('0');
        Text.resize(LastKept + 1);
        if (Text.back() == '.')
        {
            Text.push_back('0');
        }
    }
    return FString(std::move(Text));
}
} // namespace StringConversion
