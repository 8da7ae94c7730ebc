// Anonymous PL/SQL blocks on the embedded engine: the steps run one by one inside a transaction
// of their own, so a failing block leaves nothing behind, as Oracle rolls back a failed call.
#include <sqlite3.h>

#include "sql/Error.h"
#include "sql/sqlite/SqliteDriver.h"
#include "sql/sqlite/SqliteStatement.h"

namespace sql {
namespace {

Value evaluate(SqliteDriver& d, const QString& expression, const std::vector<Param>& params) {
    ResultSet rs = d.execute("SELECT " + expression + " FROM dual", params);
    if (rs.rows.empty() || rs.rows[0].empty()) return {};
    return rs.rows[0][0];
}

QString callExpression(const QString& call) {
    // A procedure called without arguments is written without parentheses.
    return call.contains('(') ? call : call + "()";
}

}  // namespace

void SqliteDriver::runSteps(const std::vector<oracle::BlockStep>& steps, const std::vector<Param>& params) {
    for (const auto& step : steps) {
        switch (step.kind) {
        case oracle::BlockStep::Call: evaluate(*this, callExpression(step.text), params); break;
        case oracle::BlockStep::Assignment:
            session_.packageVariables[step.variable.trimmed().toLower()] = evaluate(*this, step.text, params);
            break;
        case oracle::BlockStep::Statement: runTranslated(step.text, params); break;
        case oracle::BlockStep::Commit:
            // The block's own transaction ends here and a new one carries the rest.
            commit();
            begin();
            break;
        case oracle::BlockStep::Raise: throw Error("RAISE fora de um tratador de exceção.");
        case oracle::BlockStep::Null: break;
        }
    }
}

ResultSet SqliteDriver::runBlock(const oracle::AnonymousBlock& block, const std::vector<Param>& params) {
    begin();
    try {
        runSteps(block.body, params);
    } catch (const Error& e) {
        rollback();
        if (!block.hasHandler) throw;
        // The handler runs in a transaction of its own; RAISE brings the original error back.
        begin();
        try {
            for (const auto& step : block.handler) {
                if (step.kind == oracle::BlockStep::Raise) throw e;
                runSteps({step}, params);
            }
        } catch (...) {
            rollback();
            throw;
        }
        commit();
        return {};
    }
    commit();
    return {};
}

}  // namespace sql
