#pragma once
// Turns the program's Oracle statements into statements the embedded SQLite engine runs with the
// same meaning. Works on tokens: literals, quoted names and comments are never touched.
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sql::oracle {

struct DialectOptions {
    // Lower-case "schema.table" names whose rows are private to each connection; they are
    // rewritten to "temp.table".
    QSet<QString> privateTables;
    // Lower-case column names declared DATE in some table or view, and those declared otherwise
    // somewhere; a name in both cannot tell an expression's type on its own.
    QSet<QString> dateColumns;
    QSet<QString> otherColumns;
};

struct Translation {
    QString sql;                      // SQLite text; parameters are written as ?1, ?2, ...
    QStringList params;               // param name (upper-cased) for ?1, ?2, ... in order
    QSet<QString> quotedIdentifiers;  // names that appeared in double quotes, as written
    bool drawsSequence = false;       // the statement calls NEXTVAL
    bool noOp = false;                // a session statement with no meaning here (SET ROLE ...)
    bool changesSchema = false;       // CREATE, ALTER or DROP
};

// Throws sql::Error for texts it cannot translate (unbalanced parentheses and the like).
Translation translate(const QString& oracleSql, const DialectOptions& options = {});

// Name of the SQLite function that stands for a dotted routine "a.b.c": lower-case parts joined
// by "__" ("korva_pcp__pkg_x__incluir").
QString routineFunctionName(const QString& dottedName);

struct BlockStep;

// One branch of an IF: its condition (empty for ELSE) and its steps.
struct BlockBranch {
    QString condition;
    std::vector<BlockStep> steps;
};

struct BlockStep {
    enum Kind {
        Call,        // procedure call: text is "name(args)" or "name" in Oracle form
        Assignment,  // variable is the local or dotted package variable, text the value expression
        Statement,   // plain DML (INSERT, UPDATE, DELETE)
        Commit,
        Raise,       // re-raise the error being handled
        Null,        // NULL;
        SelectInto,  // text is the query without its INTO clause, into the target variables
        If           // branches in order; an ELSE branch has an empty condition
    };
    Kind kind = Statement;
    QString text;
    QString variable;
    QStringList into;                  // SelectInto: lower-case local variable names
    std::vector<BlockBranch> branches;  // If
};

// A scalar variable of the DECLARE section; name is lower-case, type upper-case without its size.
struct BlockVariable {
    QString name;
    QString type;
    QString initial;  // value expression of ":=" or DEFAULT; empty: starts NULL
};

// "WHEN NO_DATA_FOUND [OR TOO_MANY_ROWS] THEN ...": exception names upper-case.
struct BlockHandler {
    QStringList exceptions;
    std::vector<BlockStep> steps;
};

struct AnonymousBlock {
    std::vector<BlockVariable> variables;
    std::vector<BlockStep> body;
    std::vector<BlockHandler> handlers;  // named exceptions, tried in order before OTHERS
    bool hasHandler = false;             // EXCEPTION WHEN OTHERS THEN ...
    std::vector<BlockStep> handler;
};

// nullopt when the text is not an anonymous "[DECLARE ...] BEGIN ... END;" block.
// Throws sql::Error naming what the embedded engine cannot run.
std::optional<AnonymousBlock> parseBlock(const QString& text);

// Oracle's messages for the two predefined exceptions of SELECT ... INTO.
inline const char* const kNoDataFound = "ORA-01403: no data found";
inline const char* const kTooManyRows = "ORA-01422: exact fetch returns more than requested number of rows";

}  // namespace sql::oracle
