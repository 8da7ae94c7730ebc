#include "sql/sqlite/OracleColumnNames.h"

#include <vector>

#include "sql/Tokenizer.h"

namespace sql::oracle {
namespace {

bool significant(const Token& t) { return t.kind != Token::Whitespace && t.kind != Token::Comment; }

bool isWord(const Token& t, const char* word) {
    return t.kind == Token::Identifier && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Words that end an expression and so are no alias after it.
bool endsExpression(const Token& t) {
    for (const char* w : {"END", "NULL", "AND", "OR", "NOT", "IS", "IN", "LIKE", "BETWEEN", "ELSE", "THEN"})
        if (isWord(t, w)) return true;
    return false;
}

// The heading of one item, or empty when the engine already names it as Oracle does.
QString heading(const std::vector<Token>& item) {
    if (item.empty()) return {};
    const Token& last = item.back();
    // "expr AS alias", "expr alias"
    if (item.size() >= 2 && (last.kind == Token::Identifier || last.kind == Token::Quoted) && !endsExpression(last)) {
        const Token& before = item[item.size() - 2];
        if (before.kind != Token::Symbol || before.text == QLatin1String(")")) return {};
    }
    // A column, with or without its table: "a", "t.a", "s.t.a".
    bool column = true;
    for (size_t i = 0; i < item.size() && column; ++i) {
        const bool name = item[i].kind == Token::Identifier || item[i].kind == Token::Quoted;
        column = (i % 2 == 0) ? name : item[i].text == QLatin1String(".");
    }
    if (column && item.size() % 2 == 1) {
        // Oracle heads a sequence's value by the pseudo-column alone.
        if (item.size() > 1 && (isWord(last, "NEXTVAL") || isWord(last, "CURRVAL"))) return last.text.toUpper();
        // Bare words that the engine rewrites into calls.
        if (item.size() > 1 || !(isWord(last, "SYSDATE") || isWord(last, "USER") || isWord(last, "NULL"))) return {};
    }
    QString text;
    for (const Token& t : item) text += t.text;
    return text.toUpper();
}

}  // namespace

QStringList expressionHeadings(const QString& statement) {
    std::vector<Token> tokens;
    for (Token& t : tokenize(statement))
        if (significant(t)) tokens.push_back(std::move(t));
    size_t i = 0;
    if (tokens.empty() || !isWord(tokens[0], "SELECT")) return {};
    ++i;
    if (i < tokens.size() && (isWord(tokens[i], "DISTINCT") || isWord(tokens[i], "UNIQUE") || isWord(tokens[i], "ALL")))
        ++i;
    QStringList headings;
    std::vector<Token> item;
    int depth = 0;
    for (; i <= tokens.size(); ++i) {
        const bool end = i == tokens.size() || (depth == 0 && (isWord(tokens[i], "FROM") || isWord(tokens[i], "INTO") ||
                                                             tokens[i].text == QLatin1String(";")));
        if (end || (depth == 0 && tokens[i].text == QLatin1String(","))) {
            if (item.empty()) return {};
            // "*" or "t.*": the engine expands it; leave every name to the engine.
            if (item.back().text == QLatin1String("*") &&
                (item.size() == 1 || item[item.size() - 2].text == QLatin1String(".")))
                return {};
            headings << heading(item);
            item.clear();
            if (end) break;
            continue;
        }
        const Token& t = tokens[i];
        if (t.text == QLatin1String("(")) ++depth;
        if (t.text == QLatin1String(")")) --depth;
        if (depth < 0) return {};
        item.push_back(t);
    }
    return headings;
}

}  // namespace sql::oracle
