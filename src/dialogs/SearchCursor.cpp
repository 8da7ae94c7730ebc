#include "dialogs/SearchCursor.h"

#include "sql/Connection.h"
#include "sql/Database.h"
#include "sql/Error.h"

namespace dialogs {

std::unique_ptr<sql::Cursor> openSearch(const sql::Query& query, const QString& callerSql) {
    std::vector<sql::Param> params;
    for (const QString& name : query.paramNames()) params.push_back({name, query.param(name)});
    try {
        return sql::Database::byName(QStringLiteral("Data_Base")).connection()->openCursor(query.sql(), params);
    } catch (const sql::Error& e) {
        throw sql::Error(QStringLiteral("%1\nComando: %2").arg(e.message(), callerSql.trimmed()), callerSql);
    }
}

}  // namespace dialogs
