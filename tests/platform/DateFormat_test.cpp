#include "platform/DateFormat.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>
#include <initializer_list>

using namespace platform;

namespace {

struct FormatCase {
    const char* format;
    const char* expected;
};

void expectFormats(DateTime value, std::initializer_list<FormatCase> cases) {
    for (const FormatCase& c : cases) {
        EXPECT_EQ(formatDateTime(QString::fromUtf8(c.format), value).toStdString(), c.expected)
            << "format \"" << c.format << "\"";
    }
}

const DateTime kAfternoon = DateTime::fromCalendar(2024, 3, 5, 14, 7, 9, 45);

TEST(DateFormat, Elements) {
    FormatSettingsGuard guard(FormatSettings{});
    expectFormats(kAfternoon, {{"dd/mm/yyyy hh:mm:ss:zzz", "05/03/2024 14:07:09:045"},
                               {"dd/mm/yyyy hh:nn:ss", "05/03/2024 14:07:09"},
                               {"d/m/yy h:n:s.z", "5/3/24 14:7:9.45"},
                               {"DDMMYY_HH_NN_SS", "050324_14_07_09"},
                               {"yyyy-mm-dd", "2024-03-05"},
                               {"mm", "03"},
                               {"hh:mm", "14:07"},
                               {"h:m", "14:7"},
                               {"hh dd mm", "14 05 03"},
                               {"hh'h'mm", "14h07"},
                               {"'Data:' dd \"hh\"", "Data: 05 hh"},
                               {"dd 'it''s", "05 its"},
                               {"ddddd", "05/03/2024"},
                               {"t", "14:07"},
                               {"tt", "14:07:09"},
                               {"", "05/03/2024 14:07:09"},
                               {"c", "05/03/2024 14:07:09"}});
}

TEST(DateFormat, TwelveHourClock) {
    FormatSettingsGuard guard(FormatSettings{});
    expectFormats(kAfternoon, {{"h:nn am/pm", "2:07 pm"},
                               {"hh:nn AM/PM", "02:07 PM"},
                               {"h a/p", "2 p"},
                               {"hh ampm", "02 PM"},
                               {"hh 'am/pm' hh", "14 am/pm 14"},
                               {"hh \"it's\" am/pm", "02 it's pm"},
                               {"hh:nn x", "14:07 x"}});
    expectFormats(DateTime::fromCalendar(2024, 3, 5, 0, 30),
                  {{"h:nn am/pm", "12:30 am"}, {"c", "05/03/2024 00:30:00"}});
    expectFormats(DateTime::fromCalendar(2024, 3, 5, 12, 0), {{"h am/pm", "12 pm"}});
}

TEST(DateFormat, MidnightHasNoTimeInTheGeneralFormat) {
    FormatSettingsGuard guard(FormatSettings{});
    EXPECT_EQ(formatDateTime(QString(), DateTime::fromCalendar(2024, 3, 5)), "05/03/2024");
}

TEST(DateFormat, SeparatorsComeFromTheSettings) {
    FormatSettings s;
    s.dateSeparator = u'-';
    s.timeSeparator = u'.';
    FormatSettingsGuard guard(s);
    expectFormats(kAfternoon, {{"dd/mm/yyyy hh:nn", "05-03-2024 14.07"}, {"dd'/'mm", "05/03"}});
}

TEST(DateFormat, MillisecondRoundingCarriesIntoTheNextDay) {
    FormatSettingsGuard guard(FormatSettings{});
    const DateTime almostMidnight(DateTime::fromCalendar(2023, 12, 31).days() +
                                  (86400000.0 - 0.4) / 86400000.0);
    EXPECT_EQ(formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss:zzz"), almostMidnight),
              "01/01/2024 00:00:00:000");
}

TEST(DateFormat, ShortDateUsesTheSettingsFormat) {
    FormatSettingsGuard guard(FormatSettings{});
    EXPECT_EQ(formatShortDate(kAfternoon), "05/03/2024");
    setShortDateFormat(QStringLiteral("yyyy/mm/dd"));
    EXPECT_EQ(formatShortDate(kAfternoon), "2024/03/05");
}

struct ParseCase {
    const char* shortFormat;
    const char* text;
    int year, month, day;  // year 0: no date
};

TEST(DateFormat, ParseShortDate) {
    const ParseCase cases[] = {
        {"dd/mm/yyyy", "05/03/2024", 2024, 3, 5},
        {"dd/mm/yyyy", " 5/3/2024 ", 2024, 3, 5},
        {"dd/mm/yyyy", "29/02/2024", 2024, 2, 29},
        {"mm/dd/yyyy", "03/05/2024", 2024, 3, 5},
        {"yyyy/mm/dd", "2024/03/05", 2024, 3, 5},
        {"dd/mm/yyyy", "29/02/2023", 0, 0, 0},
        {"dd/mm/yyyy", "31/04/2024", 0, 0, 0},
        {"dd/mm/yyyy", "05-03-2024", 0, 0, 0},
        {"dd/mm/yyyy", "", 0, 0, 0},
        {"dd/mm/yyyy", "ab/03/2024", 0, 0, 0},
        {"dd/mm/yyyy", "05/03/2024 10:00", 0, 0, 0},
        {"dd/mm/yyyy", "05/03/2024/1", 0, 0, 0},
        {"dd/mm/yyyy", "005/03/2024", 0, 0, 0},
        {"dd/mm/yyyy", "-5/03/2024", 0, 0, 0},
    };
    for (const ParseCase& c : cases) {
        FormatSettingsGuard guard(FormatSettings{});
        setShortDateFormat(QString::fromUtf8(c.shortFormat));
        const auto parsed = parseShortDate(QString::fromUtf8(c.text));
        if (c.year == 0) {
            EXPECT_FALSE(parsed) << c.text;
        } else {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(*parsed, DateTime::fromCalendar(c.year, c.month, c.day)) << c.text;
        }
    }
}

TEST(DateFormat, ParseShortDateFillsTheYear) {
    FormatSettingsGuard guard(FormatSettings{});
    const int year = QDate::currentDate().year();
    const auto twoDigits = [](int y) {
        return QStringLiteral("%1").arg(y % 100, 2, 10, QChar(u'0'));
    };
    const struct {
        QString text;
        int year;
    } cases[] = {
        {QStringLiteral("05/03"), year},
        {QStringLiteral("05/03/") + twoDigits(year), year},
        {QStringLiteral("05/03/") + twoDigits(year - 50), year - 50},
        {QStringLiteral("05/03/") + twoDigits(year - 51), year + 49},
    };
    for (const auto& c : cases) {
        const auto parsed = parseShortDate(c.text);
        ASSERT_TRUE(parsed) << c.text.toStdString();
        EXPECT_EQ(parsed->date(), QDate(c.year, 3, 5)) << c.text.toStdString();
    }
}

TEST(DateFormat, ShortDateRoundTrip) {
    FormatSettingsGuard guard(FormatSettings{});
    for (const DateTime d : {kAfternoon, DateTime::fromCalendar(1999, 12, 31, 23, 59),
                             DateTime::fromCalendar(2000, 1, 1)}) {
        const auto parsed = parseShortDate(formatShortDate(d));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, d.datePart());
    }
}

}  // namespace
