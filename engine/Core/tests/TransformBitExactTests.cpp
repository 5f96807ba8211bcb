// The quaternion product and the transform operations against plain scalar formulas written out
// here, each sum in its fixed order: every result must have the same bits, whatever instructions
// the engine computes it with. NaNs compare as "both NaN": their sign and payload are not fixed.

#include "Math/Quat.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace
{
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The Hamilton product with A on the left. C++ groups these sums from left to right, so reordering
// terms or adding parentheses can change the last bit and fail the comparisons. For A = (1, 2, 3,
// 4) and B = (5, 6, 7, 8), X is 4*5 + 1*8 + 2*7 - 3*6 = 24.
FQuat ReferenceProduct(const FQuat& A, const FQuat& B)
{
    return FQuat(A.W * B.X + A.X * B.W + A.Y * B.Z - A.Z * B.Y, A.W * B.Y - A.X * B.Z + A.Y * B.W + A.Z * B.X,
                 A.W * B.Z + A.X * B.Y - A.Y * B.X + A.Z * B.W,
                 A.W * B.W - A.X * B.X - A.Y * B.Y - A.Z * B.Z);
}

// Negating the vector part is exact, so the only roundings are those of ReferenceProduct. With (1,
// 2, 3, 4) and (5, 6, 7, 8), X becomes 4*5 - 1*8 - 2*7 + 3*6 = 16.
FQuat ReferenceConjugateProduct(const FQuat& A, const FQuat& B)
{
    return ReferenceProduct(FQuat(-A.X, -A.Y, -A.Z, A.W), B);
}

// t = 2 (u x v); v + w t + u x t.
FVector ReferenceRotate(const FQuat& Q, const FVector& V)
{
    // The doubling comes after the subtraction and is exact unless it overflows, so the bits are
    // decided by the two products and their difference.
    const double TX = 2.0 * (Q.Y * V.Z - Q.Z * V.Y);
    const double TY = 2.0 * (Q.Z * V.X - Q.X * V.Z);
    const double TZ = 2.0 * (Q.X * V.Y - Q.Y * V.X);
    // The parentheses matter: the cross term is rounded on its own before it is added to V + W t.
    // Without them its two products would be added one at a time and could round differently. The
    // formula is a pure rotation only for a unit Q, but it is evaluated for any Q.
    return FVector(V.X + Q.W * TX + (Q.Y * TZ - Q.Z * TY), V.Y + Q.W * TY + (Q.Z * TX - Q.X * TZ),
                   V.Z + Q.W * TZ + (Q.X * TY - Q.Y * TX));
}

// Gives 1 / S, or +0.0 when the size of S is at or below the float 1e-8f widened to double. The
// limit itself counts as too small. A NaN fails the comparison and so passes through the division
// as NaN, while an infinite S gives a zero that keeps its sign.
double ReferenceSafeReciprocal(const double S)
{
    return (S < 0.0 ? -S : S) <= static_cast<double>(1e-8f) ? 0.0 : 1.0 / S;
}

FVector ReferenceTransformPosition(const FTransform& T, const FVector& V)
{
    // The scale has to come before the rotation: with a non-uniform scale the other order gives a
    // different point, not merely different bits.
    const FVector R =
        ReferenceRotate(T.Rotation, FVector(T.Scale3D.X * V.X, T.Scale3D.Y * V.Y, T.Scale3D.Z * V.Z));
    return FVector(R.X + T.Translation.X, R.Y + T.Translation.Y, R.Z + T.Translation.Z);
}

FVector ReferenceInverseTransformPosition(const FTransform& T, const FVector& V)
{
    // Undoes the steps of ReferenceTransformPosition in reverse: take off the translation, rotate
    // by the conjugate, then remove the scale. The conjugate is the inverse rotation only for a
    // unit Q.
    const FQuat& Q = T.Rotation;
    const FVector R =
        ReferenceRotate(FQuat(-Q.X, -Q.Y, -Q.Z, Q.W),
                        FVector(V.X - T.Translation.X, V.Y - T.Translation.Y, V.Z - T.Translation.Z));
    // Multiplies by the reciprocal instead of dividing. That rounds twice, so a plain division
    // could differ in the last bit; it also turns an axis with a tiny scale into a multiplication
    // by zero.
    return FVector(R.X * ReferenceSafeReciprocal(T.Scale3D.X), R.Y * ReferenceSafeReciprocal(T.Scale3D.Y),
                   R.Z * ReferenceSafeReciprocal(T.Scale3D.Z));
}

// C * A when neither scale has a negative component.
FTransform ReferenceTransformProduct(const FTransform& C, const FTransform& A)
{
    // C acts first, so its origin is treated as a point and sent through A: scaled, rotated, then
    // moved, with the same operations as ReferenceTransformPosition(A, C.Translation). The
    // rotations multiply as A * C without any normalising.
    const FVector Scaled(A.Scale3D.X * C.Translation.X, A.Scale3D.Y * C.Translation.Y,
                         A.Scale3D.Z * C.Translation.Z);
    const FVector Moved = ReferenceRotate(A.Rotation, Scaled);
    return FTransform(
        ReferenceProduct(A.Rotation, C.Rotation),
        FVector(Moved.X + A.Translation.X, Moved.Y + A.Translation.Y, Moved.Z + A.Translation.Z),
        FVector(C.Scale3D.X * A.Scale3D.X, C.Scale3D.Y * A.Scale3D.Y, C.Scale3D.Z * A.Scale3D.Z));
}

// A value differs from itself only when it is NaN, so the first half accepts two NaNs of any
// payload. The bit comparison of the second half tells 0.0 from -0.0, which == would call equal.
bool SameBits(const double A, const double B)
{
    return (A != A && B != B) || std::bit_cast<uint64_t>(A) == std::bit_cast<uint64_t>(B);
}

::testing::AssertionResult Same(const FVector& Actual, const FVector& Expected)
{
    // Every component must match; the returned assertion result carries both operands, so that
    // EXPECT_TRUE can print them when it fails.
    if (SameBits(Actual.X, Expected.X) && SameBits(Actual.Y, Expected.Y) && SameBits(Actual.Z, Expected.Z))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << Actual.X << ", " << Actual.Y << ", " << Actual.Z << ") is not (" << Expected.X << ", "
           << Expected.Y << ", " << Expected.Z << ") to the bit";
}

::testing::AssertionResult Same(const FQuat& Actual, const FQuat& Expected)
{
    if (SameBits(Actual.X, Expected.X) && SameBits(Actual.Y, Expected.Y) && SameBits(Actual.Z, Expected.Z) &&
        SameBits(Actual.W, Expected.W))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << Actual.X << ", " << Actual.Y << ", " << Actual.Z << ", " << Actual.W << ") is not ("
           << Expected.X << ", " << Expected.Y << ", " << Expected.Z << ", " << Expected.W << ") to the bit";
}

::testing::AssertionResult Same(const FTransform& Actual, const FTransform& Expected)
{
    // All three parts are compared before anything is decided, so one failure message shows each
    // part that differs. A part that matches contributes an empty text.
    const auto Rotation = Same(Actual.Rotation, Expected.Rotation);
    const auto Translation = Same(Actual.Translation, Expected.Translation);
    const auto Scale = Same(Actual.Scale3D, Expected.Scale3D);
    if (Rotation && Translation && Scale)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "rotation: " << Rotation.message() << "; translation: " << Translation.message()
           << "; scale: " << Scale.message();
}

// Values where a changed order or a fused operation would show: signed zeros, the scale
// threshold and its neighbours, subnormals, the largest finite value, infinities and NaN.
const double Specials[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.5,
                           std::sqrt(0.5),
                           1.0 / 3.0,
                           static_cast<double>(1e-8f),
                           std::nextafter(static_cast<double>(1e-8f), 1.0),
                           -static_cast<double>(1e-8f),
                           1e-300,
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           1e300,
                           std::numeric_limits<double>::max(),
                           Inf,
                           -Inf,
                           NaN,
                           -NaN,
                           1.0 + std::numeric_limits<double>::epsilon(),
                           123456.789};

// Draws a component: mostly ordinary values of mixed magnitude, often a special value, now and
// then any bit pattern at all.
class FComponentSource
{
public:
    // The same seed gives the same engine output on every standard library, but the algorithm of
    // uniform_real_distribution is left to the library, so the drawn components can differ between
    // platforms.
    explicit FComponentSource(const uint64_t Seed) : Random(Seed) {}

    double Next()
    {
        // Of the 16 kinds, 0 to 2 pick a special value, 3 takes raw bits, 4 to 11 give a value in
        // [-1, 1), and 12 to 15 give such a value scaled by a power of two.
        const uint64_t Kind = Random() % 16;
        if (Kind < 3)
        {
            return Specials[Random() % std::size(Specials)];
        }
        if (Kind == 3)
        {
            // Raw bits can form a NaN with any payload, an infinity or a subnormal, as well as
            // finite values of any exponent.
            return std::bit_cast<double>(Random());
        }
        const double Unit = std::uniform_real_distribution<double>(-1.0, 1.0)(Random);
        // The remainder is made an int before 40 is taken off, since the unsigned subtraction
        // would wrap for remainders below 40. A remainder of 5 gives 2^-35; the exponents run from
        // -40 to 39.
        return Kind < 12 ? Unit : Unit * std::exp2(double(int(Random() % 80) - 40));
    }
    // The order in which these arguments are evaluated is left to the compiler, so a case number
    // stands for the same operands only with the same compiler and library.
    FQuat Quat() { return FQuat(Next(), Next(), Next(), Next()); }
    FVector Vector() { return FVector(Next(), Next(), Next()); }
    FTransform Transform() { return FTransform(Quat(), Vector(), Vector()); }

private:
    std::mt19937_64 Random;
};

// The comparisons are strict, so -0.0 and NaN do not count as negative and such pairs still go
// through the product check.
bool HasNegativeScale(const FTransform& T)
{
    return T.Scale3D.X < 0.0 || T.Scale3D.Y < 0.0 || T.Scale3D.Z < 0.0;
}

// Checks every operation on one pair of transforms, one vector and one quaternion.
void ExpectAllSame(const FTransform& T, const FTransform& U, const FVector& V, const FQuat& Q)
{
    EXPECT_TRUE(Same(T.Rotation * Q, ReferenceProduct(T.Rotation, Q)));
    EXPECT_TRUE(Same(FQuat::ConjugateMultiply(T.Rotation, Q), ReferenceConjugateProduct(T.Rotation, Q)));
    // Conjugating first and multiplying afterwards must give the same bits as the combined call
    // above.
    EXPECT_TRUE(Same(T.Rotation.Conjugate() * Q, ReferenceConjugateProduct(T.Rotation, Q)));
    EXPECT_TRUE(Same(T.TransformRotation(Q), ReferenceProduct(T.Rotation, Q)));
    EXPECT_TRUE(Same(T.InverseTransformRotation(Q), ReferenceConjugateProduct(T.Rotation, Q)));
    EXPECT_TRUE(Same(T.Rotation.RotateVector(V), ReferenceRotate(T.Rotation, V)));
    EXPECT_TRUE(Same(T.TransformPosition(V), ReferenceTransformPosition(T, V)));
    EXPECT_TRUE(Same(T.InverseTransformPosition(V), ReferenceInverseTransformPosition(T, V)));
    // Only the product is left out for a negative scale; the checks above run for mirrored
    // transforms too.
    if (!HasNegativeScale(T) && !HasNegativeScale(U))
    {
        EXPECT_TRUE(Same(T * U, ReferenceTransformProduct(T, U)));
    }
}

TEST(TransformBitExact, ProductsOfSpecialValuesMatchTheScalarFormulas)
{
    // Each special value in each position of an otherwise ordinary operand.
    const FQuat BaseQ(0.25, -0.5, 0.75, std::sqrt(0.125));
    // This rotation has a squared length of 0.9, so the formulas are also held to a quaternion
    // that is not of unit length. BaseQ has 0.0625 + 0.25 + 0.5625 + 0.125 = 1.
    const FTransform BaseT(FQuat(-0.1, 0.7, 0.2, 0.6), FVector(3.0, -4.0, 5.0), FVector(0.5, 2.0, 1.5));
    const FVector BaseV(-7.0, 0.125, 9.5);
    for (const double Special : Specials)
    {
        SCOPED_TRACE(Special);
        // Indexing from X reaches Y, Z and, for a quaternion, W at slot 3. This relies on the
        // components lying one after another in that order.
        for (int32 Slot = 0; Slot < 4; ++Slot)
        {
            FQuat Q = BaseQ;
            (&Q.X)[Slot] = Special;
            FTransform T = BaseT;
            (&T.Rotation.X)[Slot] = Special;
            // The changed transform is passed once as U and once as T, because only T goes through
            // the point and rotation checks while U takes part in the product alone.
            ExpectAllSame(BaseT, T, BaseV, Q);
            ExpectAllSame(T, BaseT, BaseV, BaseQ);
            // Vectors have no fourth component, so slot 3 applies to the quaternions only.
            if (Slot < 3)
            {
                FVector V = BaseV;
                (&V.X)[Slot] = Special;
                FTransform Moved = BaseT;
                (&Moved.Translation.X)[Slot] = Special;
                FTransform Scaled = BaseT;
                (&Scaled.Scale3D.X)[Slot] = Special;
                // These three calls put the special translation and the special scale on both
                // sides of the product, and pair each of them, as T, with a point to map.
                ExpectAllSame(BaseT, Moved, V, BaseQ);
                ExpectAllSame(Moved, Scaled, BaseV, BaseQ);
                ExpectAllSame(Scaled, Moved, V, BaseQ);
            }
        }
    }
    // Whole operands of one value: all zero (a zero scale), all infinite, all NaN.
    for (const double All : {0.0, -0.0, Inf, -Inf, NaN})
    {
        SCOPED_TRACE(All);
        const FTransform T(FQuat(All, All, All, All), FVector(All), FVector(All));
        ExpectAllSame(T, BaseT, FVector(All), FQuat(All, All, All, All));
        ExpectAllSame(BaseT, T, BaseV, FQuat(All, All, All, All));
    }
}

TEST(TransformBitExact, RandomOperandsMatchTheScalarFormulas)
{
    FComponentSource Source(20240611);
    for (int32 Case = 0; Case < 100000; ++Case)
    {
        const FTransform T = Source.Transform();
        const FTransform U = Source.Transform();
        const FVector V = Source.Vector();
        const FQuat Q = Source.Quat();
        ExpectAllSame(T, U, V, Q);
        // Stops at the first bad case; otherwise one broken formula could report up to 100000
        // failures. The case number allows the loop to be stopped there in a debugger.
        if (HasFailure())
        {
            FAIL() << "first differing case: " << Case;
        }
    }
}

// The product is also usable where the compiler evaluates it.
static_assert(FQuat(1.0, 2.0, 3.0, 4.0) * FQuat(5.0, 6.0, 7.0, 8.0) == FQuat(24.0, 48.0, 48.0, -6.0));
// W is 4*8 + 1*5 + 2*6 + 3*7 = 70: the conjugate turns the three subtractions of the plain product
// into additions.
static_assert(FQuat::ConjugateMultiply(FQuat(1.0, 2.0, 3.0, 4.0), FQuat(5.0, 6.0, 7.0, 8.0)) ==
              FQuat(16.0, 0.0, 8.0, 70.0));
} // namespace
