#pragma once
// Lexer for the program's Oracle SQL and PL/SQL texts. Every character of the input belongs to
// exactly one token, so joining the token texts gives the input back unchanged.
#include <QString>
#include <QStringList>
#include <vector>

namespace sql {

struct Token {
    enum Kind {
        Whitespace,
        Comment,      // "-- ..." to end of line, or "/* ... */"
        Identifier,   // unquoted name or keyword, "$" and "#" allowed after the first letter
        Quoted,       // "double quoted" identifier (text keeps the quotes)
        String,       // 'single quoted' literal, '' inside is an escaped quote (text keeps quotes)
        Number,       // 12, 1.5, .5, 1e3
        Parameter,    // ":name" or ":1" (text keeps the colon)
        Symbol        // punctuation and operators: ( ) , ; . + - * / || := :: = <> != <= >= < > ...
    };
    Kind kind;
    QString text;
    int pos = 0;  // offset in the input
    bool complete = true;  // false for a literal, quoted name or comment that the input cuts off
};

std::vector<Token> tokenize(const QString& text);

// Parameter names in order of first appearance, as written (without the colon); names compared
// without letter case. "::" is a literal colon; nothing inside literals, quotes or comments counts.
QStringList parameterNames(const QString& text);

}  // namespace sql
