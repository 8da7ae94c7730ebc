#pragma once
// Stored routines of the plant database, run as SQLite functions of each connection. A routine
// reads its arguments through RoutineCall and may run statements on the calling connection.
#include <QString>
#include <span>

#include "sql/sqlite/OracleFunctions.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace plantdb {

class RoutineCall {
public:
    RoutineCall(sqlite3_context* ctx, int argc, sqlite3_value** argv, sql::oracle::SessionState* state);

    int count() const { return argc_; }
    sqlite3* db() const;
    sql::oracle::SessionState& state() const { return *state_; }
    sqlite3_value* arg(int i) const { return argv_[i]; }

    // Oracle has no empty text: '' counts as null.
    bool isNull(int i) const;
    // A text that is not a number raises ORA-01722.
    double number(int i) const;
    QString text(int i) const;
    // SYSDATE of this session: whole seconds, moved by the session's clock offset.
    double sysdate() const;

    void result(double v);
    void result(const QString& v);
    void resultNull();

private:
    sqlite3_context* ctx_;
    int argc_;
    sqlite3_value** argv_;
    sql::oracle::SessionState* state_;
};

using RoutineFn = void (*)(RoutineCall&);

struct Routine {
    const char* name;  // SQLite function name: "schema__package__routine"
    int argCount;      // -1: any number
    RoutineFn fn;
};

std::span<const Routine> korvaRoutines();
std::span<const Routine> korvaPcpRoutines();
std::span<const Routine> korvaVenRoutines();
std::span<const Routine> korvaFisRoutines();

// Company chosen with KORVA.PKG_KORVA.SET_EMPRESA on this session; 1 until one is chosen.
double currentCompany(const sql::oracle::SessionState& state);

// Registers every routine on db; state must outlive the connection. Throws sql::Error.
void registerRoutines(sqlite3* db, sql::oracle::SessionState* state);

}  // namespace plantdb
