#include "sql/sqlite/OracleCall.h"

#include <algorithm>
#include <cmath>

#include "platform/DateTime.h"
#include "sql/Error.h"
#include "sql/sqlite/OracleDateFormat.h"
#include "sql/sqlite/OracleNumberFormat.h"

namespace sql::oracle::functions {
namespace {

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
    platform::Decimal d;
    if (c.count() == 1) {
        auto parsed = platform::Decimal::fromText(t, c.decimalChar());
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
    c.resultDate(parseDate(c.text(0), fmt, platform::DateTime(c.sysdate()).date()));
}

constexpr Definition kConversionFunctions[] = {
    {"to_char", 1, 3, true, fnToChar},
    {"to_number", 1, 3, true, fnToNumber},
    {"to_date", 1, 3, false, fnToDate},  // a format without a year takes the current one
};

}  // namespace

std::span<const Definition> conversionFunctions() { return kConversionFunctions; }

}  // namespace sql::oracle::functions
