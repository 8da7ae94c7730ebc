#include "platform/Decimal.h"

#include <gtest/gtest.h>
#include <limits>

using namespace platform;

namespace {

TEST(Decimal, DoublesAreReadAsFifteenSignificantDigits) {
    const Decimal sum = Decimal::fromDouble(0.1 + 0.2);
    EXPECT_EQ(sum.digits(), "3");
    EXPECT_EQ(sum.exponent(), -1);
    EXPECT_EQ(Decimal::fromDouble(1.0 / 3).digits(), std::string(15, '3'));
    EXPECT_EQ(Decimal::fromInt(-1234567890123456789).intDigits(), "1234567890123456789");
}

// Three-digit exponents sit at the very end of the unterminated to_chars text.
TEST(Decimal, ExponentsAtTheEndsOfTheDoubleRange) {
    const Decimal largest = Decimal::fromDouble(std::numeric_limits<double>::max());
    EXPECT_EQ(largest.digits(), "179769313486232");
    EXPECT_EQ(largest.exponent(), 308);
    const Decimal tiny = Decimal::fromDouble(-std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(tiny.digits(), "494065645841247");
    EXPECT_EQ(tiny.exponent(), -324);
    EXPECT_TRUE(tiny.isNegative());
    EXPECT_EQ(Decimal::fromDouble(1.5e-300).exponent(), -300);
    EXPECT_EQ(Decimal::fromDouble(2e100).exponent(), 100);
}

TEST(Decimal, RoundsHalfAwayFromZeroOnTheDecimalDigits) {
    EXPECT_EQ(Decimal::fromDouble(1.005).rounded(2).toDouble(), 1.01);
    EXPECT_EQ(Decimal::fromDouble(-2.5).rounded(0).toDouble(), -3.0);
    EXPECT_EQ(Decimal::fromInt(15).rounded(-1).toDouble(), 20.0);
    const Decimal carried = Decimal::fromDouble(9.995).rounded(2);
    EXPECT_EQ(carried.intDigits(), "10");
    EXPECT_EQ(carried.fracDigits(2), "00");
    const Decimal gone = Decimal::fromDouble(-0.004).rounded(2);
    EXPECT_TRUE(gone.isZero());
    EXPECT_FALSE(gone.isNegative());
    EXPECT_EQ(Decimal::fromDouble(-1.99).truncated(0).toDouble(), -1.0);
    EXPECT_TRUE(Decimal::fromDouble(0.5).truncated(0).isZero());
}

TEST(Decimal, NonFiniteValuesZeroAndText) {
    EXPECT_EQ(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()).kind(),
              Decimal::Kind::NaN);
    const Decimal minusInf = Decimal::fromDouble(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(minusInf.kind(), Decimal::Kind::Infinite);
    EXPECT_TRUE(minusInf.isNegative());
    EXPECT_FALSE(Decimal::fromDouble(-0.0).isNegative());

    const auto parsed = Decimal::fromText(QStringLiteral("  -1,5E2 "), u',');
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->toInt(), -150);
    EXPECT_FALSE(Decimal::fromText(QStringLiteral("1e")).has_value());
    EXPECT_FALSE(Decimal::fromText(QStringLiteral(".")).has_value());
}

}  // namespace
