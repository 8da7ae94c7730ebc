// Anonymous PL/SQL blocks of the plain form "BEGIN step; ... [EXCEPTION WHEN OTHERS THEN ...] END;".
#include "sql/Error.h"
#include "sql/Tokenizer.h"
#include "sql/sqlite/OracleDialect.h"

namespace sql::oracle {
namespace {

bool isWord(const Token& t, QLatin1String w) {
    return t.kind == Token::Identifier && t.text.compare(w, Qt::CaseInsensitive) == 0;
}
bool isSym(const Token& t, QLatin1String s) { return t.kind == Token::Symbol && t.text == s; }
bool isBlank(const Token& t) { return t.kind == Token::Whitespace || t.kind == Token::Comment; }

class BlockParser {
public:
    explicit BlockParser(const QString& text) : text_(text), t_(tokenize(text)), n_(int(t_.size())) {}

    std::optional<AnonymousBlock> run() {
        const int begin = sig(0);
        if (begin < n_ && isWord(t_[begin], QLatin1String("DECLARE")))
            fail("DECLARE sections are not supported");
        if (begin >= n_ || !isWord(t_[begin], QLatin1String("BEGIN")) || transactionStart(begin)) return std::nullopt;
        if (!t_.back().complete) fail("the text ends inside a literal, quoted name or comment");

        AnonymousBlock block;
        std::vector<BlockStep>* steps = &block.body;
        for (int i = sig(begin + 1);;) {
            if (i >= n_) fail("END is missing");
            if (isWord(t_[i], QLatin1String("END"))) {
                finish(i);
                return block;
            }
            if (isWord(t_[i], QLatin1String("EXCEPTION"))) {
                if (block.hasHandler) fail("a second EXCEPTION section");
                i = handlerStart(i);
                block.hasHandler = true;
                steps = &block.handler;
                continue;
            }
            const int end = stepEnd(i);
            steps->push_back(step(i, end));
            i = sig(end + 1);
        }
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        throw Error("Cannot run the PL/SQL block on the embedded database: " + why, text_);
    }

    int sig(int i) const {
        while (i < n_ && isBlank(t_[i])) ++i;
        return i;
    }

    // SQLite's own "BEGIN [TRANSACTION]" is a statement, not a block.
    bool transactionStart(int begin) const {
        const int next = sig(begin + 1);
        if (next >= n_) return true;
        if (isSym(t_[next], QLatin1String(";"))) return sig(next + 1) >= n_;
        for (const char* w : {"TRANSACTION", "DEFERRED", "IMMEDIATE", "EXCLUSIVE"})
            if (isWord(t_[next], QLatin1String(w))) return true;
        return false;
    }

    int handlerStart(int exception) const {
        int i = sig(exception + 1);
        for (const char* w : {"WHEN", "OTHERS", "THEN"}) {
            if (i >= n_ || !isWord(t_[i], QLatin1String(w)))
                fail("the only exception handler supported is WHEN OTHERS THEN");
            i = sig(i + 1);
        }
        return i;
    }

    // After END: an optional ";", then only blanks and the SQL*Plus "/".
    void finish(int end) const {
        int i = sig(end + 1);
        if (i < n_ && isSym(t_[i], QLatin1String(";"))) i = sig(i + 1);
        for (; i < n_; i = sig(i + 1))
            if (!isSym(t_[i], QLatin1String("/"))) fail("unexpected text after END: " + t_[i].text);
    }

    // Index of the ";" closing the step starting at b; literals and comments are whole tokens.
    int stepEnd(int b) const {
        int depth = 0;
        for (int i = b; i < n_; ++i) {
            if (isSym(t_[i], QLatin1String("("))) ++depth;
            if (isSym(t_[i], QLatin1String(")"))) --depth;
            if (depth == 0 && isSym(t_[i], QLatin1String(";"))) return i;
        }
        fail(depth > 0 ? "unbalanced parentheses" : "a step is not ended by ';'");
    }

    // Text of [b, e) as written, without trailing blanks.
    QString text(int b, int e) const {
        while (e > b && t_[e - 1].kind == Token::Whitespace) --e;
        if (e <= b) return {};
        return text_.mid(t_[b].pos, t_[e - 1].pos + t_[e - 1].text.size() - t_[b].pos);
    }

    bool alone(int i, int end) const { return sig(i + 1) == end; }

    BlockStep step(int b, int end) const {
        const Token& first = t_[b];
        const QString word = first.kind == Token::Identifier ? first.text.toUpper() : QString();
        for (const char* w : {"BEGIN", "DECLARE", "IF", "LOOP", "FOR", "WHILE", "CASE", "GOTO", "EXIT",
                              "RETURN", "EXECUTE", "OPEN", "FETCH", "CLOSE", "FORALL"})
            if (word == QLatin1String(w))
                fail(word + " (nested blocks and control structures) is not supported");
        if (word == "COMMIT" && (alone(b, end) || (isWord(t_[sig(b + 1)], QLatin1String("WORK")) && alone(sig(b + 1), end))))
            return {BlockStep::Commit, {}, {}};
        if (word == "RAISE" && alone(b, end)) return {BlockStep::Raise, {}, {}};
        if (word == "NULL" && alone(b, end)) return {BlockStep::Null, {}, {}};
        if (word == "ROLLBACK") fail("ROLLBACK inside a block is not supported");
        if (word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "MERGE" || word == "SELECT" ||
            word == "WITH") {
            if (word == "SELECT" || word == "WITH") rejectInto(b, end);
            return {BlockStep::Statement, text(b, end), {}};
        }
        if (first.kind == Token::Identifier) return callOrAssignment(b, end);
        fail("unsupported step: " + text(b, end));
    }

    void rejectInto(int b, int end) const {
        int depth = 0;
        for (int i = b; i < end; ++i) {
            if (isSym(t_[i], QLatin1String("("))) ++depth;
            if (isSym(t_[i], QLatin1String(")"))) --depth;
            if (depth == 0 && isWord(t_[i], QLatin1String("INTO"))) fail("SELECT ... INTO is not supported");
        }
    }

    // "a.b.c := expr" (the program writes "::=") or "a.b.c[(args)]".
    BlockStep callOrAssignment(int b, int end) const {
        int i = b + 1;
        while (i + 1 < end && isSym(t_[i], QLatin1String(".")) && t_[i + 1].kind == Token::Identifier) i += 2;
        const int nameEnd = i;
        i = sig(i);
        if (i == end) return {BlockStep::Call, text(b, end), {}};
        int value = -1;
        if (isSym(t_[i], QLatin1String(":="))) value = i + 1;
        if (isSym(t_[i], QLatin1String("::")) && i + 1 < end && isSym(t_[i + 1], QLatin1String("="))) value = i + 2;
        if (value >= 0) {
            const int from = sig(value);
            if (from >= end) fail("assignment without a value: " + text(b, end));
            return {BlockStep::Assignment, text(from, end), text(b, nameEnd)};
        }
        if (isSym(t_[i], QLatin1String("("))) {
            int depth = 0;
            int close = i;
            for (; close < end; ++close) {
                if (isSym(t_[close], QLatin1String("("))) ++depth;
                if (isSym(t_[close], QLatin1String(")")) && --depth == 0) break;
            }
            if (sig(close + 1) == end) return {BlockStep::Call, text(b, end), {}};
        }
        fail("unsupported step: " + text(b, end));
    }

    const QString& text_;
    const std::vector<Token> t_;
    const int n_;
};

}  // namespace

std::optional<AnonymousBlock> parseBlock(const QString& text) { return BlockParser(text).run(); }

}  // namespace sql::oracle
