#include "sql/odbc/OdbcText.h"

#include <vector>

#include "sql/Tokenizer.h"

namespace sql::odbc {
namespace {

bool significant(const Token& t) { return t.kind != Token::Whitespace && t.kind != Token::Comment; }

// PL/SQL needs the ";" after END; a plain SQL statement is refused with it.
bool isAnonymousBlock(const std::vector<Token>& tokens) {
    for (const Token& t : tokens) {
        if (!significant(t)) continue;
        return t.kind == Token::Identifier &&
               (t.text.compare("BEGIN", Qt::CaseInsensitive) == 0 ||
                t.text.compare("DECLARE", Qt::CaseInsensitive) == 0);
    }
    return false;
}

}  // namespace

OdbcText toOdbcText(const QString& statement) {
    const std::vector<Token> tokens = tokenize(statement);
    int dropped = -1;
    if (!isAnonymousBlock(tokens)) {
        for (int i = int(tokens.size()) - 1; i >= 0; --i) {
            if (!significant(tokens[i])) continue;
            if (tokens[i].kind == Token::Symbol && tokens[i].text == ";") dropped = i;
            break;
        }
    }
    OdbcText out;
    for (int i = 0; i < int(tokens.size()); ++i) {
        const Token& t = tokens[i];
        if (i == dropped) continue;
        if (t.kind == Token::Parameter) {
            out.markers << t.text.mid(1);
            out.sql += u'?';
        } else if (t.kind == Token::Symbol && t.text == "::") {
            out.sql += u':';
        } else {
            if (t.kind == Token::Quoted && t.complete) out.quoted.insert(t.text.mid(1, t.text.size() - 2));
            out.sql += t.text;
        }
    }
    return out;
}

}  // namespace sql::odbc
