#include "sql/sqlite/OracleFunctions.h"

#include <sqlite3.h>

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "platform/DateTime.h"
#include "sql/Error.h"
#include "sql/sqlite/OracleDateFormat.h"
#include "sql/sqlite/OracleNumberFormat.h"

namespace sql::oracle {
namespace {

constexpr std::int64_t kMaxVarchar = 4000;  // Oracle's VARCHAR2 limit in SQL

[[noreturn]] void invalidNumber() { throw Error(QStringLiteral("ORA-01722: invalid number")); }
[[noreturn]] void outOfRange(const char* argument) {
    throw Error(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(QLatin1String(argument)));
}

std::u32string codePoints(const QString& s) {
    const QList<uint> ucs4 = s.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

QString fromCodePoints(const std::u32string& s) {
    return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
}

// Windows-1252 bytes 0x80..0x9F, the plant's single-byte character set (0: unassigned).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One invocation of a registered function: typed access to the arguments and the result.
class Call {
public:
    Call(sqlite3_context* ctx, int argc, sqlite3_value** argv, SessionState* state)
        : ctx_(ctx), argc_(argc), argv_(argv), state_(state) {}

    int count() const { return argc_; }
    SessionState& state() const { return *state_; }
    int type(int i) const { return sqlite3_value_type(argv_[i]); }
    bool isNumber(int i) const { return type(i) == SQLITE_INTEGER || type(i) == SQLITE_FLOAT; }
    // Oracle has no empty text: '' is null.
    bool isNull(int i) const {
        return type(i) == SQLITE_NULL || (type(i) == SQLITE_TEXT && sqlite3_value_bytes(argv_[i]) == 0);
    }
    bool anyNull() const {
        for (int i = 0; i < argc_; ++i)
            if (isNull(i)) return true;
        return false;
    }
    QChar decimalChar() const { return numericChars(state_->nlsNumericCharacters).decimal; }

    int bytes(int i) const { return sqlite3_value_bytes(argv_[i]); }
    QString rawText(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv_[i]));
        return QString::fromUtf8(p, sqlite3_value_bytes(argv_[i]));
    }

    // The value as Oracle would convert it to a number; a text that is no number raises.
    Decimal decimal(int i) const {
        switch (type(i)) {
        case SQLITE_INTEGER: return Decimal::fromInt(sqlite3_value_int64(argv_[i]));
        case SQLITE_FLOAT: return Decimal::fromDouble(sqlite3_value_double(argv_[i]));
        case SQLITE_TEXT: {
            auto d = Decimal::fromText(rawText(i), decimalChar());
            if (!d) invalidNumber();
            return *d;
        }
        default: invalidNumber();
        }
    }
    double number(int i) const {
        if (isNumber(i)) return sqlite3_value_double(argv_[i]);
        return decimal(i).toDouble();
    }
    // A count or position: truncated toward zero and kept far from overflow.
    std::int64_t integer(int i) const {
        if (type(i) == SQLITE_INTEGER) return sqlite3_value_int64(argv_[i]);
        const double v = number(i);
        if (std::isnan(v)) invalidNumber();
        return static_cast<std::int64_t>(std::clamp(std::trunc(v), -1e15, 1e15));
    }
    // The value as Oracle would convert it to text (numbers in TO_CHAR's plain form).
    QString text(int i) const {
        switch (type(i)) {
        case SQLITE_NULL: return {};
        case SQLITE_TEXT: return rawText(i);
        case SQLITE_BLOB: {
            const QByteArray b(static_cast<const char*>(sqlite3_value_blob(argv_[i])),
                               sqlite3_value_bytes(argv_[i]));
            return QString::fromLatin1(b.toHex().toUpper());
        }
        default: return plainText(decimal(i), decimalChar());
        }
    }
    // A date argument: a day number, or a text in the session's default date format.
    double date(int i) const {
        if (isNumber(i)) return sqlite3_value_double(argv_[i]);
        const QString t = text(i);
        if (auto d = Decimal::fromText(t, decimalChar())) return d->toDouble();
        return parseDate(t, defaultDateFormat(), platform::DateTime(sysdate()).date());
    }
    double sysdate() const {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate d = now.date();
        const QTime t = now.time();
        // SYSDATE is a DATE: whole seconds.
        return platform::DateTime::fromCalendar(d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                                t.second())
                   .days() +
               state_->clockOffsetDays;
    }

    void resultNull() { sqlite3_result_null(ctx_); }
    void resultText(const QString& s) {
        if (s.isEmpty()) return resultNull();
        const QByteArray utf8 = s.toUtf8();
        sqlite3_result_text64(ctx_, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void resultInt(std::int64_t v) { sqlite3_result_int64(ctx_, v); }
    void resultReal(double v) { sqlite3_result_double(ctx_, v); }
    // Integers stay integers when the value allows it; everything else is a REAL.
    void resultNumber(const Decimal& d, bool asInteger) {
        if (asInteger) {
            if (auto i = d.toInt()) return resultInt(*i);
        }
        resultReal(d.toDouble());
    }
    void resultArg(int i) {
        if (isNull(i)) return resultNull();
        sqlite3_result_value(ctx_, argv_[i]);
    }
    void resultValue(const Value& v);

private:
    sqlite3_context* ctx_;
    int argc_;
    sqlite3_value** argv_;
    SessionState* state_;
};

void Call::resultValue(const Value& v) {
    switch (v.type()) {
    case DataType::Null: return resultNull();
    case DataType::Integer: return resultInt(v.toInt());
    case DataType::Float: return resultReal(v.toDouble());
    case DataType::Text: return resultText(v.toString());
    case DataType::DateTime: return resultReal(v.toDateTime().days());
    case DataType::Boolean: return resultInt(v.toBool() ? 1 : 0);
    case DataType::Blob: {
        const QByteArray b = v.toBlob();
        sqlite3_result_blob64(ctx_, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                              SQLITE_TRANSIENT);
        return;
    }
    }
}

// Numeric comparison the way Oracle's NUMBER compares: integers exactly, doubles on 15 digits.
int compareNumbers(const Call& c, int a, int b) {
    if (c.type(a) == SQLITE_INTEGER && c.type(b) == SQLITE_INTEGER) {
        const auto x = c.decimal(a).toInt().value_or(0), y = c.decimal(b).toInt().value_or(0);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = c.decimal(a).toDouble(), y = c.decimal(b).toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

// ---- null handling and choices ----

void fnNvl(Call& c) { c.resultArg(c.isNull(0) ? 1 : 0); }
void fnNvl2(Call& c) { c.resultArg(c.isNull(0) ? 2 : 1); }

void fnDecode(Call& c) {
    // Oracle compares in the type of the first search value.
    bool numeric = c.isNumber(0);
    for (int k = 1; k + 1 < c.count(); k += 2) {
        if (!c.isNull(k)) {
            numeric = c.isNumber(k);
            break;
        }
    }
    for (int k = 1; k + 1 < c.count(); k += 2) {
        const bool match = (c.isNull(0) && c.isNull(k)) ||
                           (!c.isNull(0) && !c.isNull(k) &&
                            (numeric ? compareNumbers(c, 0, k) == 0 : c.text(0) == c.text(k)));
        if (match) return c.resultArg(k + 1);
    }
    if (c.count() % 2 == 0) return c.resultArg(c.count() - 1);
    c.resultNull();
}

void greatestOrLeast(Call& c, int sign) {
    if (c.anyNull()) return c.resultNull();
    // The first argument decides whether the comparison is numeric or textual.
    if (c.isNumber(0)) {
        int best = 0;
        for (int k = 1; k < c.count(); ++k)
            if (compareNumbers(c, k, best) * sign > 0) best = k;
        const bool allIntegers = c.type(best) == SQLITE_INTEGER;
        return c.resultNumber(c.decimal(best), allIntegers);
    }
    QString best = c.text(0);
    for (int k = 1; k < c.count(); ++k) {
        const QString t = c.text(k);
        if (t.compare(best) * sign > 0) best = t;
    }
    c.resultText(best);
}
void fnGreatest(Call& c) { greatestOrLeast(c, 1); }
void fnLeast(Call& c) { greatestOrLeast(c, -1); }

// ---- numbers ----

int places(const Call& c, int i) {
    return static_cast<int>(std::clamp<std::int64_t>(c.integer(i), -1000, 1000));
}

void fnTrunc(Call& c) {
    if (c.anyNull()) return c.resultNull();
    if (c.count() == 2 && c.type(1) == SQLITE_TEXT && !Decimal::fromText(c.rawText(1), c.decimalChar()))
        return c.resultReal(truncDate(c.date(0), c.rawText(1)));
    const int n = c.count() == 2 ? places(c, 1) : 0;
    c.resultNumber(c.decimal(0).truncated(n), c.type(0) == SQLITE_INTEGER);
}

void fnRound(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const int n = c.count() == 2 ? places(c, 1) : 0;
    c.resultNumber(c.decimal(0).rounded(n), c.type(0) == SQLITE_INTEGER);
}

void fnMod(Call& c) {
    if (c.anyNull()) return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER && c.type(1) == SQLITE_INTEGER) {
        const auto m = c.integer(0), n = c.integer(1);
        return c.resultInt(n == 0 ? m : n == -1 ? 0 : m % n);
    }
    const double m = c.number(0), n = c.number(1);
    if (n == 0) return c.resultReal(m);
    if (!std::isfinite(m) || !std::isfinite(n)) return c.resultReal(std::fmod(m, n));
    // m - n * TRUNC(m / n) on decimal digits, so that MOD(1.1, 0.1) is 0 as in Oracle.
    const double q = Decimal::fromDouble(m / n).truncated(0).toDouble();
    const double r = m - n * q;
    const Decimal scale = Decimal::fromDouble(std::max(std::fabs(m), std::fabs(n)));
    c.resultReal(Decimal::fromDouble(r).rounded(14 - scale.exponent()).toDouble() + 0.0);
}

void floorOrCeil(Call& c, bool ceil) {
    if (c.anyNull()) return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER) return c.resultArg(0);
    const Decimal d = c.decimal(0);
    if (!d.isFinite()) return c.resultReal(d.toDouble());
    double v = d.truncated(0).toDouble();
    if (d.fracLength() > 0) {
        if (ceil && !d.isNegative()) v += 1;
        if (!ceil && d.isNegative()) v -= 1;
    }
    c.resultReal(v + 0.0);
}
void fnFloor(Call& c) { floorOrCeil(c, false); }
void fnCeil(Call& c) { floorOrCeil(c, true); }

void fnSign(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const Decimal d = c.decimal(0);
    c.resultInt(d.isZero() ? 0 : d.isNegative() ? -1 : 1);
}

void fnAbs(Call& c) {
    if (c.anyNull()) return c.resultNull();
    c.resultNumber(c.decimal(0).abs(), c.type(0) == SQLITE_INTEGER);
}

void fnPower(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const double m = c.number(0), n = c.number(1);
    if (m < 0 && n != std::trunc(n)) outOfRange("n");
    const double r = std::pow(m, n);
    const bool integral = c.type(0) == SQLITE_INTEGER && c.type(1) == SQLITE_INTEGER && n >= 0 &&
                          std::fabs(r) < 9007199254740992.0;
    if (integral) return c.resultInt(static_cast<std::int64_t>(r));
    c.resultNumber(Decimal::fromDouble(r), false);
}

// ---- conversions ----

NumericChars nlsFor(const Call& c, int nlsArg) {
    const NumericChars session = numericChars(c.state().nlsNumericCharacters);
    if (nlsArg < c.count() && !c.isNull(nlsArg)) return parseNlsParams(c.rawText(nlsArg), session);
    return session;
}

void fnToChar(Call& c) {
    if (c.anyNull()) return c.resultNull();
    if (c.count() == 1) return c.resultText(c.text(0));
    const QString fmt = c.rawText(1);
    if (isDateFormat(fmt)) return c.resultText(formatDate(c.date(0), fmt));
    // A model that is neither kind: a digit in it says a number was meant.
    const bool hasDigit = std::any_of(fmt.begin(), fmt.end(), [](QChar ch) { return ch.isDigit(); });
    if (!hasDigit && !isNumberFormat(fmt))
        return c.resultText(formatDate(c.date(0), fmt));
    c.resultText(formatNumber(c.decimal(0), fmt, nlsFor(c, 2)));
}

void fnToNumber(Call& c) {
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) return c.resultNull();
    if (c.isNumber(0)) return c.resultArg(0);
    const QString t = c.text(0);
    Decimal d;
    if (c.count() == 1) {
        auto parsed = Decimal::fromText(t, c.decimalChar());
        if (!parsed) invalidNumber();
        d = *parsed;
    } else {
        d = parseFormattedNumber(t, c.rawText(1), nlsFor(c, 2));
    }
    if (std::fabs(d.toDouble()) >= 1e126)
        throw Error(QStringLiteral("ORA-01426: numeric overflow"));
    c.resultNumber(d, true);
}

void fnToDate(Call& c) {
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) return c.resultNull();
    if (c.isNumber(0)) return c.resultArg(0);
    const QString fmt = c.count() > 1 ? c.rawText(1) : defaultDateFormat();
    c.resultReal(parseDate(c.text(0), fmt, platform::DateTime(c.sysdate()).date()));
}

// ---- dates ----

void fnAddMonths(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const auto months = std::clamp<std::int64_t>(c.integer(1), -120000, 120000);
    c.resultReal(addMonths(c.date(0), static_cast<int>(months)));
}
void fnLastDay(Call& c) {
    if (c.anyNull()) return c.resultNull();
    c.resultReal(lastDay(c.date(0)));
}
void fnMonthsBetween(Call& c) {
    if (c.anyNull()) return c.resultNull();
    c.resultReal(monthsBetween(c.date(0), c.date(1)));
}
void fnSysdate(Call& c) { c.resultReal(c.sysdate()); }
void fnUser(Call& c) { c.resultText(c.state().user); }

// ---- texts ----

void pad(Call& c, bool left) {
    if (c.anyNull()) return c.resultNull();
    const double width = c.number(1);
    if (!(width >= 1)) return c.resultNull();
    const auto n = static_cast<size_t>(std::min<double>(std::trunc(width), kMaxVarchar));
    std::u32string s = codePoints(c.text(0));
    if (s.size() >= n) {
        s.resize(n);
        return c.resultText(fromCodePoints(s));
    }
    const std::u32string fill = c.count() == 3 ? codePoints(c.text(2)) : std::u32string(U" ");
    std::u32string padding;
    padding.reserve(n - s.size());
    for (size_t k = 0; padding.size() < n - s.size(); ++k) padding += fill[k % fill.size()];
    c.resultText(fromCodePoints(left ? padding + s : s + padding));
}
void fnLpad(Call& c) { pad(c, true); }
void fnRpad(Call& c) { pad(c, false); }

void fnSubstr(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const std::u32string s = codePoints(c.text(0));
    const auto length = static_cast<std::int64_t>(s.size());
    std::int64_t pos = c.integer(1);
    if (pos == 0) pos = 1;
    if (pos < 0) pos += length + 1;
    if (pos < 1 || pos > length) return c.resultNull();
    std::int64_t count = length - pos + 1;
    if (c.count() == 3) {
        const double len = c.number(2);
        if (!(len >= 1)) return c.resultNull();
        count = std::min<double>(count, std::trunc(len));
    }
    c.resultText(fromCodePoints(s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count))));
}

void fnInstr(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const std::u32string s = codePoints(c.text(0)), sub = codePoints(c.text(1));
    const std::int64_t pos = c.count() > 2 ? c.integer(2) : 1;
    const std::int64_t occurrence = c.count() > 3 ? c.integer(3) : 1;
    if (occurrence < 1) outOfRange(QByteArray::number(static_cast<qlonglong>(occurrence)).constData());
    const auto length = static_cast<std::int64_t>(s.size()), subLength = static_cast<std::int64_t>(sub.size());
    if (pos == 0 || subLength > length) return c.resultInt(0);
    std::int64_t found = 0;
    if (pos > 0) {
        for (std::int64_t i = pos - 1; i + subLength <= length; ++i) {
            if (s.compare(static_cast<size_t>(i), sub.size(), sub) == 0 && ++found == occurrence)
                return c.resultInt(i + 1);
        }
    } else {
        // A negative position counts from the end and searches backwards.
        for (std::int64_t i = std::min(length + pos, length - subLength); i >= 0; --i) {
            if (s.compare(static_cast<size_t>(i), sub.size(), sub) == 0 && ++found == occurrence)
                return c.resultInt(i + 1);
        }
    }
    c.resultInt(0);
}

void fnLength(Call& c) {
    if (c.anyNull()) return c.resultNull();
    if (c.type(0) == SQLITE_BLOB) return c.resultInt(c.bytes(0));
    c.resultInt(static_cast<std::int64_t>(codePoints(c.text(0)).size()));
}

void fnUpper(Call& c) {
    if (c.anyNull()) return c.resultNull();
    c.resultText(c.text(0).toUpper());
}
void fnLower(Call& c) {
    if (c.anyNull()) return c.resultNull();
    c.resultText(c.text(0).toLower());
}
void fnInitcap(Call& c) {
    if (c.anyNull()) return c.resultNull();
    QString s = c.text(0).toLower();
    bool wordStart = true;
    for (QChar& ch : s) {
        if (wordStart && ch.isLetter()) ch = ch.toUpper();
        wordStart = !ch.isLetterOrNumber();
    }
    c.resultText(s);
}

// TRIM(s [, set]), LTRIM(s [, set]), RTRIM(s [, set]); the set defaults to a blank.
void trimSet(Call& c, bool leading, bool trailing) {
    if (c.anyNull()) return c.resultNull();
    const std::u32string s = codePoints(c.text(0));
    const std::u32string set = c.count() == 2 ? codePoints(c.text(1)) : std::u32string(U" ");
    size_t begin = 0, end = s.size();
    if (leading)
        while (begin < end && set.find(s[begin]) != std::u32string::npos) ++begin;
    if (trailing)
        while (end > begin && set.find(s[end - 1]) != std::u32string::npos) --end;
    c.resultText(fromCodePoints(s.substr(begin, end - begin)));
}
void fnTrim(Call& c) { trimSet(c, true, true); }
void fnLtrim(Call& c) { trimSet(c, true, false); }
void fnRtrim(Call& c) { trimSet(c, false, true); }

void fnReplace(Call& c) {
    if (c.isNull(0)) return c.resultNull();
    QString s = c.text(0);
    if (!c.isNull(1)) s.replace(c.text(1), c.count() == 3 && !c.isNull(2) ? c.text(2) : QString());
    c.resultText(s);
}

void fnChr(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const std::int64_t n = c.integer(0);
    if (n < 0 || n > 0xFFFFFFFFLL) outOfRange("n");
    if (n < 256) {
        const char16_t u = n >= 0x80 && n < 0xA0 ? kCp1252High[n - 0x80] : static_cast<char16_t>(n);
        if (n >= 0x80 && u == 0) outOfRange("n");
        return c.resultText(QString(QChar(u)));
    }
    // Above one byte the number holds the character's UTF-8 bytes, as on a Unicode database.
    QByteArray bytes;
    for (std::int64_t v = n; v > 0; v >>= 8) bytes.prepend(static_cast<char>(v & 0xFF));
    const QString s = QString::fromUtf8(bytes);
    if (s.contains(QChar::ReplacementCharacter) || s.toUtf8() != bytes) outOfRange("n");
    c.resultText(s);
}

void fnAscii(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const std::u32string s = codePoints(c.text(0));
    const char32_t ch = s[0];
    if (ch < 0x80 || (ch >= 0xA0 && ch < 0x100)) return c.resultInt(ch);
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == ch) return c.resultInt(0x80 + k);
    std::int64_t v = 0;
    for (char b : QString::fromUcs4(&ch, 1).toUtf8()) v = (v << 8) | static_cast<unsigned char>(b);
    c.resultInt(v);
}

// Oracle's ||: nulls count as empty text, and an empty result is null.
void fnConcat(Call& c) {
    QString s;
    for (int k = 0; k < c.count(); ++k)
        if (!c.isNull(k)) s += c.text(k);
    c.resultText(s);
}

void fnPackageVariable(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const auto& vars = c.state().packageVariables;
    const auto it = vars.find(c.text(0).toLower());
    if (it == vars.end()) return c.resultNull();
    c.resultValue(it->second);
}

// ---- registration ----

using Function = void (*)(Call&);

struct Entry {
    Function fn;
    int minArgs;
    SessionState* state;
};

void invoke(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* entry = static_cast<const Entry*>(sqlite3_user_data(ctx));
    try {
        if (argc < entry->minArgs)
            throw Error(QStringLiteral("ORA-00938: not enough arguments for function"));
        Call call(ctx, argc, argv, entry->state);
        entry->fn(call);
    } catch (const Error& e) {
        sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

struct Definition {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: any number
    bool pure;    // same arguments, same result (within a statement, for the NLS settings)
    Function fn;
};

constexpr Definition kDefinitions[] = {
    {"nvl", 2, 2, true, fnNvl},
    {"nvl2", 3, 3, true, fnNvl2},
    {"decode", 3, -1, true, fnDecode},
    {"greatest", 1, -1, true, fnGreatest},
    {"least", 1, -1, true, fnLeast},
    {"trunc", 1, 2, true, fnTrunc},
    {"round", 1, 2, true, fnRound},
    {"mod", 2, 2, true, fnMod},
    {"floor", 1, 1, true, fnFloor},
    {"ceil", 1, 1, true, fnCeil},
    {"sign", 1, 1, true, fnSign},
    {"abs", 1, 1, true, fnAbs},
    {"power", 2, 2, true, fnPower},
    {"to_char", 1, 3, true, fnToChar},
    {"to_number", 1, 3, true, fnToNumber},
    {"to_date", 1, 3, false, fnToDate},  // a format without a year takes the current one
    {"add_months", 2, 2, true, fnAddMonths},
    {"last_day", 1, 1, true, fnLastDay},
    {"months_between", 2, 2, true, fnMonthsBetween},
    {"sysdate", 0, 0, false, fnSysdate},
    {"oracle_user", 0, 0, false, fnUser},
    {"package_variable", 1, 1, false, fnPackageVariable},
    {"lpad", 2, 3, true, fnLpad},
    {"rpad", 2, 3, true, fnRpad},
    {"substr", 2, 3, true, fnSubstr},
    {"instr", 2, 4, true, fnInstr},
    {"length", 1, 1, true, fnLength},
    {"upper", 1, 1, true, fnUpper},
    {"lower", 1, 1, true, fnLower},
    {"initcap", 1, 1, true, fnInitcap},
    {"trim", 1, 2, true, fnTrim},
    {"ltrim", 1, 2, true, fnLtrim},
    {"rtrim", 1, 2, true, fnRtrim},
    {"replace", 2, 3, true, fnReplace},
    {"chr", 1, 1, true, fnChr},
    {"ascii", 1, 1, true, fnAscii},
    {"oconcat", 0, -1, true, fnConcat},
    {"concat", 2, 2, true, fnConcat},
};

void registerOne(sqlite3* db, const char* name, int nArg, const Definition& def, SessionState* state) {
    const int flags = SQLITE_UTF8 | (def.pure ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
    auto* entry = new Entry{def.fn, def.minArgs, state};
    const int rc = sqlite3_create_function_v2(
        db, name, nArg, flags, entry, invoke, nullptr, nullptr,
        [](void* p) { delete static_cast<Entry*>(p); });
    if (rc != SQLITE_OK) {
        throw Error(QStringLiteral("Cannot register the function %1: %2")
                        .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

}  // namespace

void registerFunctions(sqlite3* db, SessionState* state) {
    for (const Definition& def : kDefinitions) {
        if (def.maxArgs < 0) {
            registerOne(db, def.name, -1, def, state);
            continue;
        }
        // One registration per count, so each replaces SQLite's own function of that arity.
        for (int n = def.minArgs; n <= def.maxArgs; ++n) registerOne(db, def.name, n, def, state);
    }
}

}  // namespace sql::oracle
