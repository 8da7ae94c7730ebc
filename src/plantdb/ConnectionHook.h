#pragma once
// What every connection of a plant database needs beyond the attached schema files.
#include "sql/sqlite/OracleDialect.h"
#include "sql/sqlite/OracleFunctions.h"

struct sqlite3;

namespace plantdb {

void prepareConnection(sqlite3* db, sql::oracle::SessionState& state, sql::oracle::DialectOptions& options);

}  // namespace plantdb
