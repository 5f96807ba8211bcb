/*
 * Pins down the vector operators, length, normalising and component checks against small values
 * worked out by hand, comparing exactly wherever the arithmetic allows it.
 */
#include "Math/Vector.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(VectorProducts, CrossFollowsXYZ)
{
    EXPECT_EQ(FVector::ForwardVector ^ FVector::RightVector, FVector::UpVector);
    EXPECT_EQ(FVector::RightVector ^ FVector::UpVector, FVector::ForwardVector);
    // X is 2*6 - 3*5 = -3, Y is 3*4 - 1*6 = 6 and Z is 1*5 - 2*4 = -3.
    EXPECT_EQ(FVector::CrossProduct(FVector(1, 2, 3), FVector(4, 5, 6)), FVector(-3, 6, -3));
    EXPECT_EQ(FVector(1, 2, 3) | FVector(4, -5, 6), 12.0);
    EXPECT_EQ(FVector(1, 2, 3) * FVector(4, -5, 0.5), FVector(4, -10, 1.5));
}

TEST(VectorSize, IsTheDoubleSquareRoot)
{
    EXPECT_EQ(FVector(3, 4, 12).Size(), 13.0);
    EXPECT_EQ(FVector(3, 4, 12).SizeSquared(), 169.0);
    // Exact equality requires the squares to be summed in double precision, as in the expected
    // expression.
    EXPECT_EQ(FVector(0.1, 0.2, 0.3).Size(), std::sqrt(0.1 * 0.1 + 0.2 * 0.2 + 0.3 * 0.3));
    EXPECT_EQ(FVector(2).Size(), std::sqrt(12.0));
    EXPECT_EQ(FVector(), FVector::ZeroVector);
}

TEST(VectorSafeNormal, ZeroForTinyVectors)
{
    // A squared length of 1e-10 is already too small to normalise, and the result is zero instead
    // of a unit vector.
    EXPECT_EQ(FVector(0, 0, 1e-5).GetSafeNormal(), FVector::ZeroVector);
    EXPECT_TRUE(VectorsNear(FVector(0, 3, 4).GetSafeNormal(), FVector(0, 0.6, 0.8), 1e-15));
}

TEST(VectorChecks, EqualsAndNonFiniteComponents)
{
    EXPECT_TRUE(FVector(1, 2, 3).Equals(FVector(1.00005, 2, 2.99995), 1e-4));
    EXPECT_FALSE(FVector(1, 2, 3).Equals(FVector(1, 2, 3.001), 1e-4));
    EXPECT_FALSE(FVector(1, 2, 3).ContainsNaN());
    EXPECT_TRUE(FVector(0, std::numeric_limits<double>::quiet_NaN(), 0).ContainsNaN());
    // Despite its name, ContainsNaN also reports infinities.
    EXPECT_TRUE(FVector(0, 0, std::numeric_limits<double>::infinity()).ContainsNaN());
    // Zero counts as positive here, even -0.0.
    EXPECT_EQ(FVector(-0.0, 2, -3).GetSignVector(), FVector(1, 1, -1));
}
} // namespace
