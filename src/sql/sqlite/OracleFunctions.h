#pragma once
// Oracle's built-in functions, registered on an SQLite connection.
#include <QString>
#include <map>

#include "sql/Value.h"

struct sqlite3;

namespace sql::oracle {

// What the functions of one connection read and write. Only touched under the connection's lock.
struct SessionState {
    QString user = "KORVA$ADMIN";     // USER
    double clockOffsetDays = 0.0;     // added to the local clock for SYSDATE (tests move it)
    QString nlsNumericCharacters = ".,";  // decimal then group separator; KORVA.SET_NLS_PARAMETERS sets ",."
    std::map<QString, Value> packageVariables;  // key: lower-case dotted name
};

// Subtype that marks a value produced as a date (SYSDATE, TO_DATE ...), so that an expression
// column, which has no declared type, is still read back as a date-time.
constexpr unsigned int kDateSubtype = 'D';

// Registers every function on db; state must outlive the connection.
void registerFunctions(sqlite3* db, SessionState* state);

}  // namespace sql::oracle
