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
};

struct Translation {
    QString sql;                      // SQLite text; parameters are written as ?1, ?2, ...
    QStringList params;               // param name (upper-cased) for ?1, ?2, ... in order
    QSet<QString> quotedIdentifiers;  // names that appeared in double quotes, as written
    bool drawsSequence = false;       // the statement calls NEXTVAL
    bool noOp = false;                // a session statement with no meaning here (SET ROLE ...)
};

// Throws sql::Error for texts it cannot translate (unbalanced parentheses and the like).
Translation translate(const QString& oracleSql, const DialectOptions& options = {});

// Name of the SQLite function that stands for a dotted routine "a.b.c": lower-case parts joined
// by "__" ("korva_pcp__pkg_x__incluir").
QString routineFunctionName(const QString& dottedName);

struct BlockStep {
    enum Kind {
        Call,        // procedure call: text is "name(args)" or "name" in Oracle form
        Assignment,  // package variable: variable is the dotted name, text the value expression
        Statement,   // plain DML (INSERT, UPDATE, DELETE, SELECT ... INTO is not supported)
        Commit,
        Raise,       // re-raise the error being handled
        Null         // NULL;
    };
    Kind kind = Statement;
    QString text;
    QString variable;
};

struct AnonymousBlock {
    std::vector<BlockStep> body;
    bool hasHandler = false;            // EXCEPTION WHEN OTHERS THEN ...
    std::vector<BlockStep> handler;
};

// nullopt when the text is not an anonymous "BEGIN ... END;" block (DECLARE is not supported).
// Throws sql::Error for a block whose steps are of a kind the embedded engine cannot run.
std::optional<AnonymousBlock> parseBlock(const QString& text);

}  // namespace sql::oracle
