#include "sql/sqlite/OracleFunctions.h"

#include <sqlite3.h>

#include <new>

#include "sql/Error.h"
#include "sql/sqlite/OracleCall.h"

namespace sql::oracle {
namespace {

using functions::Call;
using functions::Definition;
using functions::Function;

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
    for (const auto group : {functions::numberFunctions(), functions::conversionFunctions(),
                             functions::dateFunctions(), functions::textFunctions()}) {
        for (const Definition& def : group) {
            if (def.maxArgs < 0) {
                registerOne(db, def.name, -1, def, state);
                continue;
            }
            // One registration per count, so each replaces SQLite's own function of that arity.
            for (int n = def.minArgs; n <= def.maxArgs; ++n)
                registerOne(db, def.name, n, def, state);
        }
    }
}

}  // namespace sql::oracle
