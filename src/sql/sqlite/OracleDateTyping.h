#pragma once
// The translator's pass that works out which expressions are dates and gives them their date
// mark back, so they print and come back as dates.
#include <QString>
#include <vector>

#include "sql/Tokenizer.h"
#include "sql/sqlite/OracleDialect.h"

namespace sql::oracle {

// Throws sql::Error where a date's type is needed and a column name cannot tell it.
std::vector<Token> typeDates(const std::vector<Token>& t, const DialectOptions& options, const QString& sql);

}  // namespace sql::oracle
