/*
 * Makes failures of the math tests readable. Googletest finds the PrintTo overloads by
 * argument-dependent lookup and prints vectors, rotators and quaternions with them. The two Near
 * predicates return an AssertionResult, so an EXPECT_TRUE around them reports both values and the
 * tolerance instead of a bare false.
 */
#pragma once

#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const FVector& V, std::ostream* Out)
{
    *Out << "(" << V.X << ", " << V.Y << ", " << V.Z << ")";
}
inline void PrintTo(const FRotator& R, std::ostream* Out)
{
    *Out << "(P " << R.Pitch << ", Y " << R.Yaw << ", R " << R.Roll << ")";
}
inline void PrintTo(const FQuat& Q, std::ostream* Out)
{
    *Out << "(" << Q.X << ", " << Q.Y << ", " << Q.Z << ", " << Q.W << ")";
}

inline ::testing::AssertionResult VectorsNear(const FVector& Actual, const FVector& Expected,
                                              double Tolerance)
{
    if (Actual.Equals(Expected, Tolerance))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << ::testing::PrintToString(Actual) << " is not within " << Tolerance
                                         << " of " << ::testing::PrintToString(Expected);
}

/* Passes for Expected and for its negation alike, because FQuat::Equals takes both as one
   rotation. It can't be used to check the sign of the components. */
inline ::testing::AssertionResult QuatsNear(const FQuat& Actual, const FQuat& Expected, double Tolerance)
{
    if (Actual.Equals(Expected, Tolerance))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << ::testing::PrintToString(Actual) << " is not the rotation "
                                         << ::testing::PrintToString(Expected) << " within " << Tolerance;
}
