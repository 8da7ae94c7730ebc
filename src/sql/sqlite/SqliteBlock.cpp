// Anonymous PL/SQL blocks on the embedded engine. The block runs inside a transaction of its own:
// an error that leaves the block takes all its uncommitted work with it, as Oracle rolls back a
// failed call, while a handled error keeps what the block did before it.
#include <sqlite3.h>

#include <cmath>
#include <map>

#include "sql/Error.h"
#include "sql/Tokenizer.h"
#include "sql/sqlite/SqliteDriver.h"
#include "sql/sqlite/SqliteStatement.h"

namespace sql {

// The block's local variables and the error its handler is running for.
struct BlockFrame {
    struct Variable {
        QString type;
        Value value;
    };
    std::map<QString, Variable> variables;  // key: lower-case name
    const Error* handling = nullptr;
};

namespace {

const QString kVariableParam = QStringLiteral("esteira_var_");

QString callExpression(const QString& call) {
    // A procedure called without arguments is written without parentheses.
    return call.contains('(') ? call : call + "()";
}

bool isNumberType(const QString& t) {
    return t == "NUMBER" || t == "FLOAT" || t == "INTEGER" || t == "PLS_INTEGER" || t == "BINARY_INTEGER";
}

// The value as a variable of that type holds it, with Oracle's conversion errors.
Value convert(const QString& type, const Value& v, const QString& name) {
    if (v.isNull()) return v;
    const DataType from = v.type();
    if (isNumberType(type)) {
        double d = 0;
        if (from == DataType::Integer || from == DataType::Float || from == DataType::Boolean) {
            d = v.toDouble();
        } else if (from == DataType::Text) {
            if (v.toString().trimmed().isEmpty()) return {};
            bool ok = false;
            d = v.toString().trimmed().toDouble(&ok);
            if (!ok) throw Error("ORA-06502: PL/SQL: numeric or value error: character to number conversion error");
        } else {
            throw Error("ORA-06502: PL/SQL: numeric or value error: " + name + " is " + type + " and gets a " +
                        dataTypeName(from));
        }
        if (type != "NUMBER" && type != "FLOAT") d = std::round(d);
        return d == std::floor(d) && std::fabs(d) < 9e15 ? Value(static_cast<std::int64_t>(d)) : Value(d);
    }
    if (type == "DATE") {
        if (from == DataType::DateTime) return v;
        throw Error("ORA-06502: PL/SQL: numeric or value error: " + name + " is DATE and gets a " +
                    dataTypeName(from));
    }
    // VARCHAR2, VARCHAR, CHAR
    if (from == DataType::Text) return v.toString().isEmpty() ? Value() : v;
    if (from == DataType::Integer || from == DataType::Float) return v.toString();
    throw Error("ORA-06502: PL/SQL: numeric or value error: " + name + " is " + type + " and gets a " +
                dataTypeName(from));
}

bool matches(const QStringList& exceptions, const Error& e) {
    return (exceptions.contains("NO_DATA_FOUND") && e.message().startsWith("ORA-01403")) ||
           (exceptions.contains("TOO_MANY_ROWS") && e.message().startsWith("ORA-01422"));
}

}  // namespace

// The text with each local variable used as a value turned into a bound parameter. A name
// qualified by a dot or followed by "(" is not a variable. keep names one variable left as
// written (to ask whether the statement resolves it as a column).
static QString withVariables(const QString& text, const BlockFrame& frame, std::vector<Param>& params,
                             QStringList* used = nullptr, const QString& keep = {}) {
    const std::vector<Token> t = tokenize(text);
    auto neighbour = [&](int i, int step) {
        for (i += step; i >= 0 && i < int(t.size()); i += step)
            if (t[i].kind != Token::Whitespace && t[i].kind != Token::Comment) return t[i];
        return Token{Token::Whitespace, {}, 0, true};
    };
    QString out;
    for (int i = 0; i < int(t.size()); ++i) {
        const QString name = t[i].text.toLower();
        const auto it = t[i].kind == Token::Identifier ? frame.variables.find(name) : frame.variables.end();
        const Token before = neighbour(i, -1);
        const Token after = neighbour(i, 1);
        if (it == frame.variables.end() || before.text == "." || after.text == "." || after.text == "(" ||
            name == keep) {
            out += t[i].text;
            continue;
        }
        out += ":" + kVariableParam + name;
        if (used && !used->contains(name)) used->append(name);
        bool bound = false;
        for (const Param& p : params) bound = bound || p.name == kVariableParam + name;
        if (!bound) params.push_back({kVariableParam + name, it->second.value});
    }
    return out;
}

// Oracle resolves a name that is both a column of the statement and a local variable as the
// column; the embedded engine refuses the statement instead of guessing.
void SqliteDriver::refuseShadowedVariables(const QString& text, const BlockFrame& frame) {
    QStringList used;
    std::vector<Param> ignored;
    withVariables(text, frame, ignored, &used);
    for (const QString& name : used) {
        std::vector<Param> p;
        const oracle::Translation t = oracle::translate(withVariables(text, frame, p, nullptr, name), dialect_);
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = t.sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt, nullptr);
        sqlite3_finalize(stmt);
        if (rc == SQLITE_OK)
            throw Error("Cannot run the PL/SQL block on the embedded database: the variable " + name +
                            " has the name of a column in: " + text,
                        text);
    }
}

ResultSet SqliteDriver::runWithVariables(const QString& text, const std::vector<Param>& params,
                                         const BlockFrame& frame) {
    if (frame.variables.empty()) return runTranslated(text, *analises_.traducao(text, dialect_), params);
    refuseShadowedVariables(text, frame);
    std::vector<Param> all = params;
    const QString sql = withVariables(text, frame, all);
    return runTranslated(sql, *analises_.traducao(sql, dialect_), all);
}

Value SqliteDriver::evaluate(const QString& expression, const std::vector<Param>& params, const BlockFrame& frame) {
    ResultSet rs = runWithVariables("SELECT " + expression + " FROM dual", params, frame);
    if (rs.rows.empty() || rs.rows[0].empty()) return {};
    return rs.rows[0][0];
}

void SqliteDriver::assign(BlockFrame& frame, const QString& variable, const Value& v) {
    const QString name = variable.trimmed().toLower();
    const auto it = frame.variables.find(name);
    if (it != frame.variables.end())
        it->second.value = convert(it->second.type, v, name);
    else if (name.contains('.'))
        session_.packageVariables[name] = v;
    else
        throw Error("PLS-00201: identifier '" + variable.trimmed().toUpper() + "' must be declared");
}

void SqliteDriver::runSteps(const std::vector<oracle::BlockStep>& steps, const std::vector<Param>& params,
                            BlockFrame& frame) {
    for (const auto& step : steps) {
        switch (step.kind) {
        case oracle::BlockStep::Call: evaluate(callExpression(step.text), params, frame); break;
        case oracle::BlockStep::Assignment: assign(frame, step.variable, evaluate(step.text, params, frame)); break;
        case oracle::BlockStep::Statement: runWithVariables(step.text, params, frame); break;
        case oracle::BlockStep::SelectInto: {
            for (const QString& name : step.into)
                if (!frame.variables.count(name))
                    throw Error("PLS-00201: identifier '" + name.toUpper() + "' must be declared", step.text);
            const ResultSet rs = runWithVariables(step.text, params, frame);
            if (rs.rows.empty()) throw Error(oracle::kNoDataFound, step.text);
            if (rs.rows.size() > 1) throw Error(oracle::kTooManyRows, step.text);
            if (rs.rows[0].size() != size_t(step.into.size()))
                throw Error(rs.rows[0].size() < size_t(step.into.size()) ? "ORA-00947: not enough values"
                                                                         : "ORA-00913: too many values",
                            step.text);
            for (int i = 0; i < step.into.size(); ++i) assign(frame, step.into[i], rs.rows[0][i]);
            break;
        }
        case oracle::BlockStep::If:
            for (const auto& branch : step.branches) {
                // A condition that is NULL counts as false, as in PL/SQL.
                if (branch.condition.isEmpty() ||
                    evaluate("CASE WHEN (" + branch.condition + ") THEN 1 ELSE 0 END", params, frame).toInt() == 1) {
                    runSteps(branch.steps, params, frame);
                    break;
                }
            }
            break;
        case oracle::BlockStep::Commit:
            // The block's own transaction ends here and a new one carries the rest.
            commit();
            begin();
            break;
        case oracle::BlockStep::Raise:
            if (frame.handling) throw *frame.handling;
            throw Error("RAISE fora de um tratador de exceção.");
        case oracle::BlockStep::Null: break;
        }
    }
}

ResultSet SqliteDriver::runBlock(const oracle::AnonymousBlock& block, const std::vector<Param>& params) {
    BlockFrame frame;
    begin();
    try {
        for (const auto& v : block.variables) {
            frame.variables[v.name] = {v.type, Value()};
            if (!v.initial.isEmpty()) assign(frame, v.name, evaluate(v.initial, params, frame));
        }
        try {
            runSteps(block.body, params, frame);
        } catch (const Error& e) {
            const std::vector<oracle::BlockStep>* handler = nullptr;
            for (const auto& h : block.handlers)
                if (!handler && matches(h.exceptions, e)) handler = &h.steps;
            if (!handler && block.hasHandler) handler = &block.handler;
            if (!handler) throw;
            // The failed statement left nothing behind; the handler goes on from there.
            frame.handling = &e;
            runSteps(*handler, params, frame);
            frame.handling = nullptr;
        }
    } catch (...) {
        rollback();
        throw;
    }
    commit();
    return {};
}

}  // namespace sql
