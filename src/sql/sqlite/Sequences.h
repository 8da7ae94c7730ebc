#pragma once
// Oracle sequences on the embedded engine: nextval('schema.name') and currval('schema.name').
// Each schema file keeps its sequences in esteira_sequence(name, value, increment).
struct sqlite3;

namespace sql::oracle {
struct SessionState;
}

namespace sql {
void registerSequenceFunctions(sqlite3* db, oracle::SessionState* state);
}
