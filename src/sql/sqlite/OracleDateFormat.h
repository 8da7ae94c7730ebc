#pragma once
// Oracle's date format models and date arithmetic on day numbers (days since 30 December 1899,
// the fraction being the time of day).
#include <QDate>
#include <QString>

namespace sql::oracle {

// True when `fmt` is a date format model holding at least one date or time element.
bool isDateFormat(const QString& fmt);

// TO_CHAR(date, fmt); throws sql::Error "ORA-01821" for an unknown element.
QString formatDate(double days, const QString& fmt);

// TO_DATE(text, fmt). Fields the text does not give default as Oracle's do: the current year and
// month from `today`, day 1, midnight. Throws sql::Error with Oracle's message on bad input.
double parseDate(const QString& text, const QString& fmt, const QDate& today);

inline const QString& defaultDateFormat() {
    static const QString fmt = QStringLiteral("DD/MM/YYYY HH24:MI:SS");
    return fmt;
}

// TRUNC(date, fmt): YYYY, Q, MM, WW, IW, W, DDD/DD/J, DAY, HH, MI and their synonyms.
double truncDate(double days, const QString& fmt);
double addMonths(double days, int months);
double lastDay(double days);
double monthsBetween(double a, double b);

}  // namespace sql::oracle
