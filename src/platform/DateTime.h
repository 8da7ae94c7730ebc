#pragma once
// Day numbers with fractions counted from 30 December 1899, the plant's date-time unit.
#include <QDateTime>
#include <compare>
#include <utility>

namespace platform {

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    static DateTime fromCalendar(int year, int month, int day, int hour = 0, int minute = 0,
                                 int second = 0, int msec = 0);
    static DateTime fromQDateTime(const QDateTime& dt);
    static DateTime now();  // local time

    constexpr double days() const { return days_; }
    QDateTime toQDateTime() const;  // local time, millisecond precision
    QDate date() const;
    QTime time() const;
    // Date and time of day rounded to the millisecond; the rounding may carry into the next day.
    std::pair<QDate, QTime> dateAndTime() const;

    // Whole days of the date part (the value truncated toward the epoch).
    DateTime datePart() const;

    auto operator<=>(const DateTime&) const = default;

private:
    double days_ = 0.0;
};

}  // namespace platform
