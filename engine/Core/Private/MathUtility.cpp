/*
 * Moves a value part of the way to its target per call, and rounds floats to integers with halves
 * going up.
 */
#include "Math/MathUtility.h"

double FMath::FInterpTo(const double Current, const double Target, const double DeltaTime,
                        const double InterpSpeed)
{
    if (InterpSpeed <= 0.0)
    {
        return Target;
    }
    const double Dist = Target - Current;
    if (Square(Dist) < double(SMALL_NUMBER))
    {
        return Target;
    }
    // The clamp prevents overshoot on a long step: from 0 to 10, a DeltaTime of 0.1 at speed 5
    // moves 5, and anything from 0.2 up lands on 10.
    const double DeltaMove = Dist * Clamp(DeltaTime * InterpSpeed, 0.0, 1.0);
    return Current + DeltaMove;
}

int32 FMath::RoundToInt(const float F)
{
    // Working on the doubled value sends halves upward under the default ties-to-even mode: 2.5
    // gives 5.5, then 6, then 3, while -2.5 gives -4.5, then -4, then -2.
    const float Doubled = F + F + 0.5f;
    // 2^31 is exactly representable as a float; anything at or past it does not fit.
    constexpr float Limit = 2147483648.0f;
    // Kept for NaN and out-of-range input, which therefore returns -2^30 after the shift.
    int32 Nearest = std::numeric_limits<int32>::min();
    if (Doubled >= -Limit && Doubled < Limit)
    {
        Nearest = static_cast<int32>(std::nearbyint(Doubled));
    }
    return Nearest >> 1;
}
