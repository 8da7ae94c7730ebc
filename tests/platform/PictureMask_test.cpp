#include "platform/PictureMask.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>
#include <cmath>
#include <initializer_list>
#include <limits>

using namespace platform;

namespace {

FormatSettings brazilian() {
    FormatSettings s;
    s.decimalSeparator = u',';
    s.thousandSeparator = u'.';
    return s;
}

struct MaskCase {
    const char* mask;
    double value;
    const char* expected;
};

void expectAll(std::initializer_list<MaskCase> cases) {
    FormatSettingsGuard guard(brazilian());
    for (const MaskCase& c : cases) {
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.mask), c.value).toStdString(), c.expected)
            << "mask \"" << c.mask << "\" value " << c.value;
    }
}

TEST(PictureMask, Examples) {
    expectAll({{"00000000", 47, "00000047"},
               {"000", 47, "047"},
               {"000", 12345, "12345"},
               {"#,##0.00", 1234.5, "1.234,50"},
               {"#,##0.00", 1234567.891, "1.234.567,89"},
               {"#,##0.00", 12.3, "12,30"},
               {"#,##0.000", 1234.5678, "1.234,568"},
               {"#####0.00", 0, "0,00"},
               {"#####0.00", 123456789.5, "123456789,50"},
               {"0.000 Kg", 1.5, "1,500 Kg"},
               {"Total: 0.0 Kg", 2.25, "Total: 2,3 Kg"}});
}

TEST(PictureMask, Rounding) {
    expectAll({{"0.00", 0.125, "0,13"},
               {"0.00", 1.005, "1,01"},
               {"0.00", 2.675, "2,68"},
               {"0.00", 9.999, "10,00"},
               {"#,##0.00", 999.995, "1.000,00"},
               {"0", 0.5, "1"},
               {"0", 2.5, "3"},
               {"0", 0.49, "0"},
               {"0.0", 0.05, "0,1"},
               {"000", 0.0004, "000"}});
}

TEST(PictureMask, Negative) {
    expectAll({{"0.00", -1.5, "-1,50"},
               {"0", -2.5, "-3"},
               {"#,##0.00", -1234.5, "-1.234,50"},
               {"0.000 Kg", -0.25, "-0,250 Kg"},
               {"0.00", -0.001, "0,00"},
               {"0.00", -0.0, "0,00"},
               {",0.000;-,0.000", -1234.5, "-1.234,500"},
               {",0.000;-,0.000", 1234.5, "1.234,500"},
               {"0.00;(0.00)", -2, "(2,00)"},
               {"0.00;(0.00)", -0.001, "0,00"},
               {"0.00;(0.00);'zero'", 0.001, "zero"},
               {"0.00;;'zero'", -3, "-3,00"}});
}

TEST(PictureMask, Placeholders) {
    expectAll({{"#", 0, ""},
               {"#,##", 0, ""},
               {"0.0#", 1.5, "1,5"},
               {"0.0#", 1.25, "1,25"},
               {"0.##", 1, "1"},
               {".00", 0.5, ",50"},
               {".00", 12.5, "12,50"},
               {"#0", 7, "7"},
               {"0##", 7, "007"},
               {"00-00", 1234, "12-34"},
               {"00-00", 123456, "1234-56"}});
}

TEST(PictureMask, Literals) {
    expectAll({{"'Nr' 000", 7, "Nr 007"},
               {"\"#\"0", 5, "#5"},
               {"0 'a;b'", 5, "5 a;b"},
               {"Nr. 000", 7, "Nr. 007"},
               {"0 Kg.", 7, "7 Kg."},
               {"Kg", 5, "Kg"},
               {"'0.0'", 5, "0.0"},
               {"Peça", -5, "Peça"}});
}

TEST(PictureMask, Huge) {
    expectAll({{"0", 1e20, "100000000000000000000"},
               {"#,##0", 1e15, "1.000.000.000.000.000"},
               {"0", -1e20, "-100000000000000000000"},
               {"0", 12345678901234567.0, "12345678901234600"},
               {"0.00", 123456789012.345, "123456789012,35"}});
}

TEST(PictureMask, EmptyMask) {
    expectAll({{"", 0, "0"},
               {"", 1.5, "1,5"},
               {"", -2, "-2"},
               {"", 0.1 + 0.2, "0,3"},
               {"", 1234567.25, "1234567,25"},
               {"", 123456789012345, "123456789012345"},
               {"", 1e15, "1E15"},
               {"", 1.5e20, "1,5E20"},
               {"", 0.00001, "0,00001"},
               {"", -1.5e-7, "-1,5E-7"}});
}

TEST(PictureMask, NonFiniteValuesGiveFixedTexts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const QString& mask : {QString(), QStringLiteral("#,##0.00")}) {
        EXPECT_EQ(formatFloat(mask, nan), "NAN");
        EXPECT_EQ(formatFloat(mask, inf), "INF");
        EXPECT_EQ(formatFloat(mask, -inf), "-INF");
    }
}

TEST(PictureMask, LargestDoubleKeepsEveryIntegerDigit) {
    const QString text = formatFloat(QStringLiteral("0"), std::numeric_limits<double>::max());
    EXPECT_EQ(text.size(), 309);
    EXPECT_TRUE(text.startsWith(QStringLiteral("179769313486232")));
}

TEST(PictureMask, SeparatorsFollowTheSettings) {
    FormatSettings s;
    s.decimalSeparator = u'.';
    s.thousandSeparator = u',';
    FormatSettingsGuard guard(s);
    EXPECT_EQ(formatFloat(QStringLiteral("#,##0.00"), 1234.5), "1,234.50");
    EXPECT_EQ(formatFloat(QStringLiteral("0.000 Kg"), 1.5), "1.500 Kg");
    EXPECT_EQ(formatGeneral(2.5), "2.5");
}

}  // namespace
