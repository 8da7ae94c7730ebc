#include "plantdb/Routine.h"

#include <sqlite3.h>

#include <QDateTime>
#include <exception>

#include "platform/DateTime.h"
#include "sql/Error.h"

namespace plantdb {

RoutineCall::RoutineCall(sqlite3_context* ctx, int argc, sqlite3_value** argv,
                         sql::oracle::SessionState* state)
    : ctx_(ctx), argc_(argc), argv_(argv), state_(state) {}

sqlite3* RoutineCall::db() const { return sqlite3_context_db_handle(ctx_); }

bool RoutineCall::isNull(int i) const {
    const int t = sqlite3_value_type(argv_[i]);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(argv_[i]) == 0);
}

double RoutineCall::number(int i) const {
    const int t = sqlite3_value_type(argv_[i]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT || t == SQLITE_NULL) return sqlite3_value_double(argv_[i]);
    QString s = text(i).trimmed();
    // The session's decimal separator is the first of its numeric characters.
    const QChar decimal = state_->nlsNumericCharacters.isEmpty() ? QChar('.') : state_->nlsNumericCharacters[0];
    if (decimal != '.') s.replace(decimal, '.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) throw sql::Error("ORA-01722: invalid number");
    return v;
}

QString RoutineCall::text(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv_[i]));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(argv_[i])) : QString();
}

double RoutineCall::sysdate() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return platform::DateTime::fromCalendar(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second())
               .days() +
           state_->clockOffsetDays;
}

void RoutineCall::result(double v) { sqlite3_result_double(ctx_, v); }

void RoutineCall::result(const QString& v) {
    const QByteArray t = v.toUtf8();
    sqlite3_result_text(ctx_, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

void RoutineCall::resultNull() { sqlite3_result_null(ctx_); }

namespace {

struct Entry {
    RoutineFn fn;
    sql::oracle::SessionState* state;
};

// Errors leave the routine as SQLite errors, so the calling statement fails with their text.
void invoke(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* e = static_cast<Entry*>(sqlite3_user_data(ctx));
    try {
        RoutineCall call(ctx, argc, argv, e->state);
        e->fn(call);
    } catch (const sql::Error& err) {
        sqlite3_result_error(ctx, err.message().toUtf8().constData(), -1);
    } catch (const std::exception& err) {
        sqlite3_result_error(ctx, err.what(), -1);
    }
}

void registerAll(sqlite3* db, sql::oracle::SessionState* state, std::span<const Routine> routines) {
    for (const Routine& r : routines) {
        auto* entry = new Entry{r.fn, state};
        // Routines read and write tables: neither deterministic nor innocuous.
        const int rc = sqlite3_create_function_v2(db, r.name, r.argCount, SQLITE_UTF8, entry, invoke, nullptr,
                                                  nullptr, [](void* p) { delete static_cast<Entry*>(p); });
        if (rc != SQLITE_OK)
            throw sql::Error(QString("Não foi possível registrar a rotina %1: %2")
                                 .arg(QLatin1String(r.name), QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

}  // namespace

void registerRoutines(sqlite3* db, sql::oracle::SessionState* state) {
    registerAll(db, state, korvaRoutines());
    registerAll(db, state, korvaPcpRoutines());
    registerAll(db, state, korvaVenRoutines());
    registerAll(db, state, korvaFisRoutines());
}

}  // namespace plantdb
