#pragma once

#include "CoreTypes.h"

#include <cmath>
#include <limits>
#include <type_traits>

// For the small operations that hot loops are made of: inlined whatever the caller's size.
#if defined(__GNUC__) || defined(__clang__)
#define FORCEINLINE __attribute__((always_inline)) inline
#else
#define FORCEINLINE inline
#endif

// Thresholds are single-precision constants; where they are compared with doubles they are
// widened exactly (1e-8f is 9.99999993922529e-9 as a double).
inline constexpr float SMALL_NUMBER = 1.e-8f;
inline constexpr float KINDA_SMALL_NUMBER = 1.e-4f;
inline constexpr double PI = 3.141592653589793238462643383279502884;

struct FMath
{
    template <typename T> static constexpr T Abs(const T A)
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            return std::fabs(A);
        }
        else
        {
            return A < T(0) ? -A : A;
        }
    }

    // Ties give A; a NaN in A gives B.
    template <typename T> static constexpr T Min(const T A, const T B) { return A <= B ? A : B; }
    template <typename T> static constexpr T Max(const T A, const T B) { return A >= B ? A : B; }

    // The lower bound is tested first, so with MinValue > MaxValue the result is MinValue when
    // X is below it and MaxValue otherwise; a NaN X gives MaxValue.
    template <typename T> static constexpr T Clamp(const T X, const T MinValue, const T MaxValue)
    {
        return X < MinValue ? MinValue : (X < MaxValue ? X : MaxValue);
    }

    template <typename T> static constexpr T Square(const T A) { return A * A; }

    // Moves Current toward Target by the fraction DeltaTime * InterpSpeed (clamped to [0, 1]) of
    // the distance, all in double precision. A non-positive speed, or a squared distance below
    // SMALL_NUMBER, lands on Target at once.
    static double FInterpTo(double Current, double Target, double DeltaTime, double InterpSpeed);

    // Nearest integer with exact halves rounded up (2.5 -> 3, -2.5 -> -2), computed as
    // floor((2F + 0.5) rounded half-to-even, then halved) in single precision. A NaN or a value
    // beyond the int32 range gives the integer-indefinite value halved (INT32_MIN / 2).
    static int32 RoundToInt(float F);

    static bool IsNearlyEqual(double A, double B, double Tolerance = SMALL_NUMBER)
    {
        return Abs(A - B) <= Tolerance;
    }
    static bool IsNearlyZero(double Value, double Tolerance = SMALL_NUMBER)
    {
        return Abs(Value) <= Tolerance;
    }
};
