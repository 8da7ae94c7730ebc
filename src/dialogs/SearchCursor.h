#pragma once
// Opens a search dialog's statement as a cursor on the shared session ("Data_Base"), rows read
// as the grid needs them.
#include <QString>
#include <memory>

#include "sql/Cursor.h"
#include "sql/Query.h"

namespace dialogs {

// The query's text with its bound values. A failure is reported with the engine's message and
// the caller's own statement (callerSql), never the dialog's wrapping text around it.
std::unique_ptr<sql::Cursor> openSearch(const sql::Query& query, const QString& callerSql);

}  // namespace dialogs
