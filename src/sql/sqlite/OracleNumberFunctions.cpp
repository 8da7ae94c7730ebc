#include "sql/sqlite/OracleCall.h"

#include <algorithm>
#include <cmath>

#include "sql/Error.h"
#include "sql/sqlite/OracleDateFormat.h"

namespace sql::oracle::functions {
namespace {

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
    if (c.count() == 2 && c.type(1) == SQLITE_TEXT && !platform::Decimal::fromText(c.rawText(1), c.decimalChar()))
        return c.resultDate(truncDate(c.date(0), c.rawText(1)));
    if (c.isDate(0) && c.count() == 1) return c.resultDate(truncDate(c.date(0), "DD"));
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
    const double q = platform::Decimal::fromDouble(m / n).truncated(0).toDouble();
    const double r = m - n * q;
    const platform::Decimal scale = platform::Decimal::fromDouble(std::max(std::fabs(m), std::fabs(n)));
    c.resultReal(platform::Decimal::fromDouble(r).rounded(14 - scale.exponent()).toDouble() + 0.0);
}

void floorOrCeil(Call& c, bool ceil) {
    if (c.anyNull()) return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER) return c.resultArg(0);
    const platform::Decimal d = c.decimal(0);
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
    const platform::Decimal d = c.decimal(0);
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
    c.resultNumber(platform::Decimal::fromDouble(r), false);
}

// "a / b": the translator writes odiv(a, b). Oracle's NUMBER divides exactly, a NULL operand
// gives NULL and a zero divisor raises.
void fnDiv(Call& c) {
    if (c.anyNull()) return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER && c.type(1) == SQLITE_INTEGER) {
        const auto m = c.integer(0), n = c.integer(1);
        if (n != 0 && !(n == -1 && m == INT64_MIN) && m % n == 0) return c.resultInt(m / n);
    }
    const double m = c.number(0), n = c.number(1);
    if (n == 0) throw Error(QStringLiteral("ORA-01476: divisor is equal to zero"));
    c.resultReal(m / n);
}

constexpr Definition kNumberFunctions[] = {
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
    {"odiv", 2, 2, true, fnDiv},
};

}  // namespace

std::span<const Definition> numberFunctions() { return kNumberFunctions; }

}  // namespace sql::oracle::functions
