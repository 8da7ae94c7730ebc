#include "sql/sqlite/OracleTokens.h"

namespace sql::oracle::tokens {

bool isWord(const Token& t, QLatin1String w) {
    return t.kind == Token::Identifier && t.text.compare(w, Qt::CaseInsensitive) == 0;
}
bool isSym(const Token& t, QLatin1String s) { return t.kind == Token::Symbol && t.text == s; }
bool isBlank(const Token& t) { return t.kind == Token::Whitespace || t.kind == Token::Comment; }

int nextSig(const Tokens& t, int i, int end) {
    while (i < end && isBlank(t[i])) ++i;
    return i;
}
int prevSig(const Tokens& t, int i) {
    for (--i; i >= 0 && isBlank(t[i]); --i) {}
    return i;
}
const QSet<QString>& clauseWords() {
    static const QSet<QString> words{
        "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "IS", "LIKE", "GLOB", "REGEXP",
        "MATCH", "BETWEEN", "ESCAPE", "THEN", "ELSE", "WHEN", "END", "AS", "ON", "BY", "GROUP",
        "ORDER", "HAVING", "UNION", "ALL", "INTERSECT", "EXCEPT", "MINUS", "DISTINCT", "INTO",
        "VALUES", "SET", "INSERT", "UPDATE", "DELETE", "JOIN", "USING", "LIMIT", "OFFSET",
        "RETURNING", "WITH", "ASC", "DESC", "COLLATE", "EXISTS", "RETURN", "CASE"};
    return words;
}

bool endsOperand(const Token& k) {
    if (k.kind == Token::Identifier) {
        const QString w = k.text.toUpper();
        return w == "END" || !clauseWords().contains(w);
    }
    return k.kind != Token::Symbol || k.text == QLatin1String(")");
}

int matchingClose(const Tokens& t, int open, int end) {
    int depth = 0;
    for (int i = open; i < end; ++i) {
        if (isSym(t[i], QLatin1String("("))) ++depth;
        if (isSym(t[i], QLatin1String(")")) && --depth == 0) return i;
    }
    return -1;
}

int closeEnd(const Tokens& t, int open, int e) {
    const int close = matchingClose(t, open, e);
    return close < 0 ? -1 : close + 1;
}

int caseEnd(const Tokens& t, int i, int e) {
    int depth = 0;
    for (int j = i; j < e; ++j) {
        if (isWord(t[j], QLatin1String("CASE"))) ++depth;
        if (isWord(t[j], QLatin1String("END")) && --depth == 0) return j + 1;
    }
    return -1;
}

int unaryEnd(const Tokens& t, int i, int e) {
    if (i >= e) return -1;
    const Token& k = t[i];
    if (isSym(k, QLatin1String("-")) || isSym(k, QLatin1String("+"))) return unaryEnd(t, nextSig(t, i + 1, e), e);
    switch (k.kind) {
    case Token::String:
    case Token::Number:
    case Token::Parameter:
        return i + 1;
    case Token::Symbol:
        if (k.text != QLatin1String("(")) return -1;
        return closeEnd(t, i, e);
    case Token::Identifier:
        if (isWord(k, QLatin1String("CASE"))) return caseEnd(t, i, e);
        if (clauseWords().contains(k.text.toUpper())) return -1;
        [[fallthrough]];
    case Token::Quoted: {
        int j = i;
        while (j + 2 < e && isSym(t[j + 1], QLatin1String(".")) &&
               (t[j + 2].kind == Token::Identifier || t[j + 2].kind == Token::Quoted))
            j += 2;
        const int open = nextSig(t, j + 1, e);
        if (open >= e || !isSym(t[open], QLatin1String("("))) return j + 1;
        const int end = closeEnd(t, open, e);
        // An analytic call takes its OVER clause along.
        const int over = end < 0 ? e : nextSig(t, end, e);
        if (over >= e || !isWord(t[over], QLatin1String("OVER"))) return end;
        const int window = nextSig(t, over + 1, e);
        if (window >= e) return -1;
        return isSym(t[window], QLatin1String("(")) ? closeEnd(t, window, e) : window + 1;
    }
    default:
        return -1;
    }
}

}  // namespace sql::oracle::tokens
