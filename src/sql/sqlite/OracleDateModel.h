#pragma once
// What formatting, parsing and arithmetic of dates share: the elements of a date format model,
// month and day names, and day numbers split into calendar parts within Oracle's range.
#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <optional>
#include <vector>

namespace sql::oracle::datemodel {

[[noreturn]] void fail(const char* message);  // throws sql::Error with the message

enum class F {
    Literal, YYYY, SYYYY, YComma, YYY, YY, Y, IYYY, IYY, IY, I, RRRR, RR, CC, SCC, Q, MM, MON,
    MONTH, RM, WW, IW, W, DDD, DD, D, DAY, DY, J, HH, HH12, HH24, MI, SS, SSSSS, FF, AM, AMDot,
    AD, ADDot, FM, FX
};

struct Elem {
    F field = F::Literal;
    QString text;       // the literal, or the element as written (its case matters)
    bool fm = false;    // fill mode when the element was reached
    bool th = false;    // ordinal suffix
    bool thLower = false;
    int ffDigits = 0;
};

bool isNumeric(F f);  // an element that reads or writes digits
// True when `s` holds `word` at `at`, ignoring case.
bool matchesAt(const QString& s, int at, const char* word);

// The elements of `fmt`, or nothing when it holds an unknown element; `hasFields` tells whether
// any element is a date or time field.
std::optional<std::vector<Elem>> parseFormat(const QString& fmt, bool* hasFields = nullptr);
// The elements of `fmt`; an unknown element raises ORA-01821.
std::vector<Elem> requireFormat(const QString& fmt);

inline constexpr std::array<const char*, 12> kMonths = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
inline constexpr std::array<const char*, 7> kDays = {
    "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
inline constexpr std::array<const char*, 12> kRomanMonths = {
    "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

struct Parts {
    QDate date;
    QTime time;
};

[[noreturn]] void badYear();  // ORA-01841
bool inOracleRange(const QDate& d);
Parts split(double days);  // raises ORA-01841 outside Oracle's years
double join(const QDate& d, const QTime& t);

}  // namespace sql::oracle::datemodel
