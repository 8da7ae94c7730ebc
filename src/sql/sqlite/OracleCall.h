#pragma once
// What the Oracle functions share: typed access to one call's arguments and result, and the
// table of functions each group registers.
#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "platform/Decimal.h"
#include "sql/Value.h"
#include "sql/sqlite/OracleFunctions.h"
#include "sql/sqlite/OracleNumberFormat.h"

namespace sql::oracle::functions {

[[noreturn]] void invalidNumber();                   // ORA-01722
[[noreturn]] void outOfRange(const char* argument);  // ORA-01428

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
    platform::Decimal decimal(int i) const;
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
    QString text(int i) const;
    // A date argument: a day number, or a text in the session's default date format.
    double date(int i) const;
    double sysdate() const;

    void resultNull() { sqlite3_result_null(ctx_); }
    void resultText(const QString& s);
    void resultInt(std::int64_t v) { sqlite3_result_int64(ctx_, v); }
    void resultReal(double v) { sqlite3_result_double(ctx_, v); }
    void resultDate(double v) {
        sqlite3_result_double(ctx_, v);
        sqlite3_result_subtype(ctx_, kDateSubtype);
    }
    bool isDate(int i) const { return sqlite3_value_subtype(argv_[i]) == kDateSubtype; }
    // Integers stay integers when the value allows it; everything else is a REAL.
    void resultNumber(const platform::Decimal& d, bool asInteger);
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

// Numeric comparison the way Oracle's NUMBER compares: integers exactly, doubles on 15 digits.
int compareNumbers(const Call& c, int a, int b);

using Function = void (*)(Call&);

struct Definition {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: any number
    bool pure;    // same arguments, same result (within a statement, for the NLS settings)
    Function fn;
};

// Each group's functions, in the order they are registered.
std::span<const Definition> numberFunctions();      // null handling, choices and arithmetic
std::span<const Definition> conversionFunctions();  // TO_CHAR, TO_NUMBER, TO_DATE
std::span<const Definition> dateFunctions();        // date arithmetic and the session
std::span<const Definition> textFunctions();

}  // namespace sql::oracle::functions
