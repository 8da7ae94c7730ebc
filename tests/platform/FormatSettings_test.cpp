#include "platform/FormatSettings.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <atomic>
#include <thread>
#include <vector>

using namespace platform;

namespace {

TEST(FormatSettings, SystemLocaleGivesTheSeparators) {
    const FormatSettings s = FormatSettings::fromSystemLocale();
    EXPECT_EQ(s.decimalSeparator, QLocale::system().decimalPoint().front());
    EXPECT_NE(s.thousandSeparator, s.decimalSeparator);
    EXPECT_FALSE(s.thousandSeparator.isNull());
    EXPECT_EQ(s.shortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(s.dateSeparator, u'/');
    EXPECT_EQ(s.timeSeparator, u':');
}

TEST(FormatSettings, GuardRestoresWhatTheScopeChanged) {
    const FormatSettings before = formatSettings();
    {
        FormatSettingsGuard guard;
        setDecimalSeparator(u'#');
        setThousandSeparator(u'_');
        setShortDateFormat(QStringLiteral("yyyy-mm-dd"));
        const FormatSettings now = formatSettings();
        EXPECT_EQ(now.decimalSeparator, u'#');
        EXPECT_EQ(now.thousandSeparator, u'_');
        EXPECT_EQ(now.shortDateFormat, "yyyy-mm-dd");
        {
            FormatSettings other;
            other.decimalSeparator = u'!';
            FormatSettingsGuard inner(other);
            EXPECT_EQ(formatSettings(), other);
        }
        EXPECT_EQ(formatSettings(), now);
    }
    EXPECT_EQ(formatSettings(), before);
}

// Readers on other threads see either the old or the new settings, never a mix.
TEST(FormatSettings, ReadersOnOtherThreadsSeeWholeSettings) {
    FormatSettings comma;
    comma.decimalSeparator = u',';
    comma.thousandSeparator = u'.';
    FormatSettings point;
    point.decimalSeparator = u'.';
    point.thousandSeparator = u',';
    FormatSettingsGuard guard(comma);

    std::atomic<bool> stop{false};
    std::atomic<bool> mixed{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const FormatSettings s = formatSettings();
                if (!(s == comma || s == point)) mixed = true;
            }
        });
    }
    for (int i = 0; i < 2000; ++i) setFormatSettings(i % 2 ? comma : point);
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_FALSE(mixed.load());
}

}  // namespace
