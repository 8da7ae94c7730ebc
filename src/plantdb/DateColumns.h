#pragma once
// Oracle converts a text written into a DATE column with the session's date format; SQLite keeps
// the text. Each connection installs TEMP triggers that turn such texts into day numbers.
struct sqlite3;

namespace plantdb {

// Registers plantdb_text_to_date() and the triggers for every DATE column of the attached
// schemas (tables whose name is unique among them). Throws sql::Error.
void installDateConversion(sqlite3* db);

}  // namespace plantdb
