/*
 * Fixes the exact text of the number conversions: decimals rounded to six places with surplus
 * zeros removed, huge values without an exponent, and the special cases of signed zero, infinity
 * and NaN. Results are compared as std::string, so a stray character or a missing \".0\" fails.
 */
#include "Misc/StringConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace
{
struct FDoubleTextCase
{
    double Value;
    const char* Expected;
};

// Without this, googletest would print a failing parameter as the raw bytes of the struct.
void PrintTo(const FDoubleTextCase& Case, std::ostream* Out)
{
    *Out << Case.Value;
}

class DoubleToStringTest : public ::testing::TestWithParam<FDoubleTextCase>
{
};

TEST_P(DoubleToStringTest, WritesShortestFixedText)
{
    EXPECT_EQ(StringConversion::Conv_DoubleToString(GetParam().Value).ToStdString(), GetParam().Expected);
}

// Rounding comes before trimming: 0.0000026 becomes 0.000003, and 1234.5678901 becomes
// 1234.567890, then loses its last zero. 3.0 keeps one zero so that it still reads as a fraction.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleToStringTest,
    ::testing::Values(FDoubleTextCase{3.0, "3.0"}, FDoubleTextCase{35.0, "35.0"},
                      FDoubleTextCase{17.5, "17.5"}, FDoubleTextCase{100.0, "100.0"},
                      // The float nearest 5.24 is 5.23999977..., six decimals round it back.
                      FDoubleTextCase{double(5.24f), "5.24"}, FDoubleTextCase{double(2.9f), "2.9"},
                      FDoubleTextCase{1e-07, "0.0"}, FDoubleTextCase{-0.0, "0.0"},
                      FDoubleTextCase{0.0, "0.0"}, FDoubleTextCase{-2.5, "-2.5"},
                      FDoubleTextCase{0.0000026, "0.000003"}, FDoubleTextCase{1234.5678901, "1234.56789"},
                      // Only an exact negative zero loses its sign; a tiny negative keeps it.
                      FDoubleTextCase{-1e-07, "-0.0"},
                      FDoubleTextCase{std::numeric_limits<double>::infinity(), "inf"},
                      FDoubleTextCase{-std::numeric_limits<double>::infinity(), "-inf"}));

TEST(DoubleToString, WritesHugeValuesInFull)
{
    const std::string Text = StringConversion::Conv_DoubleToString(1e300).ToStdString();
    // 1e300 has 301 digits before the point, and \".0\" adds two. It is an ASSERT because the
    // substr calls below need a text at least that long.
    ASSERT_EQ(Text.size(), 303u);
    EXPECT_EQ(Text.substr(0, 5), "10000");
    EXPECT_EQ(Text.substr(Text.size() - 2), ".0");
    EXPECT_EQ(Text.find_first_not_of("0123456789."), std::string::npos);

    const std::string Largest =
        StringConversion::Conv_DoubleToString(-std::numeric_limits<double>::max()).ToStdString();
    // A sign, the 309 digits of the largest double and \".0\": the longest text a finite double
    // can give here.
    EXPECT_EQ(Largest.size(), 1u + 309u + 2u);
}

TEST(DoubleToString, LeavesNaNAsPrintfWritesIt)
{
    const std::string Text =
        StringConversion::Conv_DoubleToString(std::numeric_limits<double>::quiet_NaN()).ToStdString();
    // Whether a NaN is written with a sign depends on the C library and on the NaN's sign bit.
    EXPECT_TRUE(Text == "nan" || Text == "-nan") << Text;
}

TEST(IntToString, WritesPlainDecimal)
{
    EXPECT_EQ(StringConversion::Conv_IntToString(0).ToStdString(), "0");
    EXPECT_EQ(StringConversion::Conv_IntToString(35).ToStdString(), "35");
    EXPECT_EQ(StringConversion::Conv_IntToString(-7).ToStdString(), "-7");
    // The minimum has no positive counterpart in int32, so negating it before writing the digits
    // would overflow.
    EXPECT_EQ(StringConversion::Conv_IntToString(std::numeric_limits<int32>::min()).ToStdString(),
              "-2147483648");
}
} // namespace
