#include "sql/sqlite/OracleDateModel.h"

#include <QDateTime>
#include <cmath>

#include "platform/DateTime.h"
#include "sql/Error.h"
#include "sql/sqlite/OracleDateFormat.h"

namespace sql::oracle {
namespace datemodel {
namespace {

struct Token {
    const char* name;
    F field;
};

// Longer names first, so that MONTH wins over MON and HH24 over HH.
constexpr Token kTokens[] = {
    {"SYYYY", F::SYYYY}, {"Y,YYY", F::YComma}, {"SSSSS", F::SSSSS}, {"MONTH", F::MONTH},
    {"A.M.", F::AMDot},  {"P.M.", F::AMDot},   {"A.D.", F::ADDot},  {"B.C.", F::ADDot},
    {"YYYY", F::YYYY},   {"IYYY", F::IYYY},    {"RRRR", F::RRRR},   {"HH24", F::HH24},
    {"HH12", F::HH12},   {"YYY", F::YYY},      {"IYY", F::IYY},     {"MON", F::MON},
    {"DDD", F::DDD},     {"DAY", F::DAY},      {"SCC", F::SCC},     {"YY", F::YY},
    {"IY", F::IY},       {"RR", F::RR},        {"CC", F::CC},       {"MM", F::MM},
    {"RM", F::RM},       {"WW", F::WW},        {"IW", F::IW},       {"DD", F::DD},
    {"DY", F::DY},       {"HH", F::HH},        {"MI", F::MI},       {"SS", F::SS},
    {"AM", F::AM},       {"PM", F::AM},        {"AD", F::AD},       {"BC", F::AD},
    {"FM", F::FM},       {"FX", F::FX},        {"FF", F::FF},       {"Y", F::Y},
    {"I", F::I},         {"Q", F::Q},          {"W", F::W},         {"D", F::D},
    {"J", F::J},
};

}  // namespace

void fail(const char* message) { throw Error(QString::fromUtf8(message)); }

bool isNumeric(F f) {
    switch (f) {
    case F::Literal: case F::MON: case F::MONTH: case F::RM: case F::DAY: case F::DY:
    case F::AM: case F::AMDot: case F::AD: case F::ADDot: case F::FM: case F::FX:
        return false;
    default:
        return true;
    }
}

bool matchesAt(const QString& s, int at, const char* word) {
    for (int k = 0; word[k]; ++k) {
        if (at + k >= s.size() || s[at + k].toUpper() != QLatin1Char(word[k])) return false;
    }
    return true;
}

std::optional<std::vector<Elem>> parseFormat(const QString& fmt, bool* hasFields) {
    std::vector<Elem> out;
    bool fm = false, fields = false;
    const int n = static_cast<int>(fmt.size());
    int i = 0;
    while (i < n) {
        const QChar c = fmt[i];
        if (c == u'"') {
            const int end = static_cast<int>(fmt.indexOf(u'"', i + 1));
            if (end < 0) return std::nullopt;
            out.push_back({F::Literal, fmt.mid(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            if (!out.empty() && out.back().field == F::Literal) {
                out.back().text += c;
            } else {
                out.push_back({F::Literal, QString(c)});
            }
            ++i;
            continue;
        }
        const Token* token = nullptr;
        for (const Token& t : kTokens) {
            if (matchesAt(fmt, i, t.name)) {
                token = &t;
                break;
            }
        }
        if (!token) return std::nullopt;
        const int len = static_cast<int>(qstrlen(token->name));
        Elem e{token->field, fmt.mid(i, len), fm};
        i += len;
        if (e.field == F::FM) {
            fm = !fm;
            continue;
        }
        if (e.field == F::FX) continue;
        if (e.field == F::FF) {
            if (i < n && fmt[i] >= u'1' && fmt[i] <= u'9') e.ffDigits = fmt[i++].unicode() - u'0';
        }
        if (isNumeric(e.field) && matchesAt(fmt, i, "TH")) {
            e.th = true;
            e.thLower = fmt[i].isLower();
            i += 2;
        }
        if (matchesAt(fmt, i, "SP")) return std::nullopt;  // spelled numbers are not supported
        fields = true;
        out.push_back(e);
    }
    if (hasFields) *hasFields = fields;
    return out;
}

std::vector<Elem> requireFormat(const QString& fmt) {
    auto elems = parseFormat(fmt);
    if (!elems) fail("ORA-01821: date format not recognized");
    return *elems;
}

void badYear() {
    fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
}

bool inOracleRange(const QDate& d) { return d.isValid() && d.year() >= -4713 && d.year() <= 9999; }

Parts split(double days) {
    // Beyond about 8000 years from the epoch no calendar date exists for Oracle.
    if (!(std::fabs(days) < 3.0e6)) badYear();
    // A DATE is a wall-clock date and time: no time zone, so no local-time conversion (which
    // also cost a look at the zone file on every call).
    const auto [d, t] = platform::DateTime(days).dateAndTime();
    if (!inOracleRange(d)) badYear();
    return {d, t};
}

double join(const QDate& d, const QTime& t) {
    if (!inOracleRange(d)) badYear();
    return platform::DateTime::fromCalendar(d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                            t.second(), t.msec())
        .days();
}

}  // namespace datemodel

bool isDateFormat(const QString& fmt) {
    bool fields = false;
    return datemodel::parseFormat(fmt, &fields).has_value() && fields;
}

}  // namespace sql::oracle
