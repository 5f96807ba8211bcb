/*
 * Scales a vector to unit length; zero, too-short and NaN input gives the zero vector.
 */
#include "Math/Vector.h"

FVector FVector::GetSafeNormal(const double Tolerance) const
{
    const double SquareSum = SizeSquared();
    if (!(SquareSum > Tolerance))
    {
        return ZeroVector;
    }
    if (SquareSum == 1.0)
    {
        return *this;
    }
    return *this * (1.0 / std::sqrt(SquareSum));
}
