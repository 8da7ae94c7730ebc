#include "sql/sqlite/OracleCall.h"

#include <algorithm>

#include "sql/sqlite/OracleDateFormat.h"

namespace sql::oracle::functions {
namespace {

void fnAddMonths(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const auto months = std::clamp<std::int64_t>(c.integer(1), -120000, 120000);
    c.resultDate(addMonths(c.date(0), static_cast<int>(months)));
}
void fnLastDay(Call& c) {
    if (c.anyNull()) return c.resultNull();
    c.resultDate(lastDay(c.date(0)));
}
void fnMonthsBetween(Call& c) {
    if (c.anyNull()) return c.resultNull();
    c.resultReal(monthsBetween(c.date(0), c.date(1)));
}

// The translator wraps expressions that are dates in odate(): arithmetic drops the mark.
void fnDate(Call& c) {
    if (c.anyNull()) return c.resultNull();
    c.resultDate(c.date(0));
}

// ---- the session ----

void fnSysdate(Call& c) { c.resultDate(c.sysdate()); }
void fnUser(Call& c) { c.resultText(c.state().user); }

void fnPackageVariable(Call& c) {
    if (c.anyNull()) return c.resultNull();
    const auto& vars = c.state().packageVariables;
    const auto it = vars.find(c.text(0).toLower());
    if (it == vars.end()) return c.resultNull();
    c.resultValue(it->second);
}

constexpr Definition kDateFunctions[] = {
    {"add_months", 2, 2, true, fnAddMonths},
    {"last_day", 1, 1, true, fnLastDay},
    {"odate", 1, 1, true, fnDate},
    {"months_between", 2, 2, true, fnMonthsBetween},
    {"sysdate", 0, 0, false, fnSysdate},
    {"oracle_user", 0, 0, false, fnUser},
    {"package_variable", 1, 1, false, fnPackageVariable},
};

}  // namespace

std::span<const Definition> dateFunctions() { return kDateFunctions; }

}  // namespace sql::oracle::functions
