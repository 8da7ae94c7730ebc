#include "DateTime.h"

#include <cmath>

namespace platform {
namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

DateTime DateTime::fromCalendar(int year, int month, int day, int hour, int minute, int second,
                                int msec) {
    const double d = static_cast<double>(kEpoch.daysTo(QDate(year, month, day)));
    const double frac = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
    // Before the epoch the fraction counts away from zero: -1.25 is 29 December 1899, 06:00.
    return DateTime(d >= 0 ? d + frac : d - frac);
}

DateTime DateTime::fromQDateTime(const QDateTime& dt) {
    const QTime t = dt.time();
    return fromCalendar(dt.date().year(), dt.date().month(), dt.date().day(), t.hour(), t.minute(),
                        t.second(), t.msec());
}

DateTime DateTime::now() { return fromQDateTime(QDateTime::currentDateTime()); }

QDate DateTime::date() const { return kEpoch.addDays(static_cast<qint64>(std::trunc(days_))); }

QTime DateTime::time() const {
    double frac = std::fabs(days_ - std::trunc(days_));
    qint64 ms = std::llround(frac * kMsPerDay);
    if (ms >= 86400000) ms = 86399999;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

std::pair<QDate, QTime> DateTime::dateAndTime() const {
    // Rounding to the millisecond can carry into the next day.
    double frac = std::fabs(days_ - std::trunc(days_));
    qint64 ms = std::llround(frac * kMsPerDay);
    QDate d = date();
    if (ms >= 86400000) {
        ms -= 86400000;
        d = d.addDays(days_ >= 0 ? 1 : -1);
    }
    return {d, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))};
}

QDateTime DateTime::toQDateTime() const {
    const auto [d, t] = dateAndTime();
    return QDateTime(d, t);
}

DateTime DateTime::datePart() const { return DateTime(std::trunc(days_)); }

}  // namespace platform
