// Anonymous PL/SQL blocks of the form
//   [DECLARE scalar variables] BEGIN steps [EXCEPTION WHEN name|OTHERS THEN steps ...] END;
// where a step is DML, SELECT ... INTO, a procedure call, an assignment, IF/ELSIF/ELSE, NULL,
// COMMIT or RAISE. Anything else is refused by name, so a block never runs differently here.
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

BlockStep make(BlockStep::Kind kind, const QString& text = {}, const QString& variable = {}) {
    BlockStep s;
    s.kind = kind;
    s.text = text;
    s.variable = variable;
    return s;
}

// Scalar types a DECLARE section may use.
const char* const kScalarTypes[] = {"NUMBER", "INTEGER", "PLS_INTEGER", "BINARY_INTEGER", "FLOAT",
                                    "VARCHAR2", "VARCHAR", "CHAR", "DATE"};

class BlockParser {
public:
    explicit BlockParser(const QString& text) : text_(text), t_(tokenize(text)), n_(int(t_.size())) {}

    std::optional<AnonymousBlock> run() {
        int begin = sig(0);
        const bool declare = begin < n_ && isWord(t_[begin], QLatin1String("DECLARE"));
        if (!declare && (begin >= n_ || !isWord(t_[begin], QLatin1String("BEGIN")) || transactionStart(begin)))
            return std::nullopt;
        if (!t_.back().complete) fail("the text ends inside a literal, quoted name or comment");

        AnonymousBlock block;
        if (declare) begin = declarations(sig(begin + 1), block);
        int i = sig(begin + 1);
        block.body = steps(i, {"END", "EXCEPTION"});
        if (isWord(t_[i], QLatin1String("EXCEPTION"))) i = handlers(sig(i + 1), block);
        finish(i);
        return block;
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        throw Error("Cannot run the PL/SQL block on the embedded database: " + why, text_);
    }

    int sig(int i) const {
        while (i < n_ && isBlank(t_[i])) ++i;
        return i;
    }

    bool word(int i, const char* w) const { return i < n_ && isWord(t_[i], QLatin1String(w)); }
    bool sym(int i, const char* s) const { return i < n_ && isSym(t_[i], QLatin1String(s)); }

    // SQLite's own "BEGIN [TRANSACTION]" is a statement, not a block.
    bool transactionStart(int begin) const {
        const int next = sig(begin + 1);
        if (next >= n_) return true;
        if (isSym(t_[next], QLatin1String(";"))) return sig(next + 1) >= n_;
        for (const char* w : {"TRANSACTION", "DEFERRED", "IMMEDIATE", "EXCLUSIVE"})
            if (isWord(t_[next], QLatin1String(w))) return true;
        return false;
    }

    // "name [CONSTANT] type[(size)] [NOT NULL] [:= | DEFAULT value];" up to BEGIN; returns BEGIN.
    int declarations(int i, AnonymousBlock& block) const {
        while (i < n_ && !word(i, "BEGIN")) {
            const int end = stepEnd(i);
            if (t_[i].kind != Token::Identifier) fail("unsupported declaration: " + text(i, end));
            for (const char* w : {"CURSOR", "TYPE", "SUBTYPE", "PRAGMA", "PROCEDURE", "FUNCTION"})
                if (word(i, w)) fail(QString(w) + " declarations are not supported");
            BlockVariable v;
            v.name = t_[i].text.toLower();
            for (const BlockVariable& other : block.variables)
                if (other.name == v.name) fail("variable " + v.name + " is declared twice");
            int k = sig(i + 1);
            if (word(k, "CONSTANT")) fail("CONSTANT declarations are not supported: " + text(i, end));
            if (k >= end || t_[k].kind != Token::Identifier) fail("declaration without a type: " + text(i, end));
            v.type = t_[k].text.toUpper();
            bool known = false;
            for (const char* w : kScalarTypes) known = known || v.type == QLatin1String(w);
            if (word(k, "EXCEPTION")) fail("user-defined exceptions are not supported: " + text(i, end));
            k = sig(k + 1);
            if (!known || sym(k, "%") || sym(k, ".")) fail("variable type not supported: " + text(i, end));
            if (sym(k, "(")) k = sig(closing(k) + 1);
            if (word(k, "CHAR") || word(k, "BYTE")) fail("variable type not supported: " + text(i, end));
            if (word(k, "NOT")) fail("NOT NULL variables are not supported: " + text(i, end));
            if (k < end) {
                const int value = assignmentValue(k);
                if (value < 0 && word(k, "DEFAULT")) v.initial = text(sig(k + 1), end);
                else if (value >= 0) v.initial = text(sig(value), end);
                if (v.initial.isEmpty()) fail("unsupported declaration: " + text(i, end));
            }
            block.variables.push_back(v);
            i = sig(end + 1);
        }
        if (i >= n_) fail("BEGIN is missing after DECLARE");
        return i;
    }

    // After "EXCEPTION": "WHEN a [OR b] THEN steps" up to END; returns END.
    int handlers(int i, AnonymousBlock& block) const {
        if (!word(i, "WHEN")) fail("EXCEPTION without WHEN");
        while (word(i, "WHEN")) {
            QStringList names;
            for (i = sig(i + 1);; i = sig(i + 1)) {
                if (i >= n_ || t_[i].kind != Token::Identifier) fail("exception name missing after WHEN");
                const QString name = t_[i].text.toUpper();
                if (name != "OTHERS" && name != "NO_DATA_FOUND" && name != "TOO_MANY_ROWS")
                    fail("exception handler not supported: WHEN " + t_[i].text);
                if (block.hasHandler) fail("a handler after WHEN OTHERS");
                names << name;
                i = sig(i + 1);
                if (word(i, "THEN")) break;
                if (!word(i, "OR")) fail("THEN is missing after WHEN " + names.join(" OR "));
            }
            i = sig(i + 1);
            std::vector<BlockStep> handled = steps(i, {"WHEN", "END"});
            if (names.contains("OTHERS")) {
                if (names.size() > 1) fail("WHEN OTHERS joined with OR");
                block.hasHandler = true;
                block.handler = std::move(handled);
            } else {
                block.handlers.push_back({names, std::move(handled)});
            }
        }
        return i;
    }

    // After END: an optional ";", then only blanks and the SQL*Plus "/".
    void finish(int end) const {
        if (!word(end, "END")) fail("END is missing");
        int i = sig(end + 1);
        if (sym(i, ";")) i = sig(i + 1);
        for (; i < n_; i = sig(i + 1))
            if (!isSym(t_[i], QLatin1String("/"))) fail("unexpected text after END: " + t_[i].text);
    }

    // Steps from i up to (not including) one of the stop words; i is left on the stop word.
    std::vector<BlockStep> steps(int& i, std::initializer_list<const char*> stops) const {
        std::vector<BlockStep> out;
        for (i = sig(i);; i = sig(i)) {
            if (i >= n_) fail("END is missing");
            for (const char* w : stops)
                if (word(i, w)) return out;
            if (word(i, "IF")) {
                out.push_back(ifStep(i));
                continue;
            }
            const int end = stepEnd(i);
            out.push_back(step(i, end));
            i = end + 1;
        }
    }

    // "IF c THEN ... [ELSIF c THEN ...] [ELSE ...] END IF;" from i; i is left after the ";".
    BlockStep ifStep(int& i) const {
        BlockStep s = make(BlockStep::If);
        bool more = true;
        while (more) {
            const int from = sig(i + 1);
            int then = from;
            for (int depth = 0; then < n_; ++then) {
                if (sym(then, "(") || word(then, "CASE")) ++depth;
                if (sym(then, ")") || word(then, "END")) --depth;
                if (depth == 0 && word(then, "THEN")) break;
                if (sym(then, ";")) then = n_;
            }
            if (then >= n_ || sig(from) == then) fail("IF without a condition and THEN");
            i = then + 1;
            s.branches.push_back({text(from, then), steps(i, {"ELSIF", "ELSE", "END"})});
            more = word(i, "ELSIF");
        }
        if (word(i, "ELSE")) {
            i = i + 1;
            s.branches.push_back({QString(), steps(i, {"END"})});
        }
        const int ifWord = sig(i + 1);
        if (!word(ifWord, "IF")) fail("END IF is missing");
        const int semi = sig(ifWord + 1);
        if (!sym(semi, ";")) fail("END IF is not ended by ';'");
        i = semi + 1;
        return s;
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

    // Index of the ")" matching the "(" at open.
    int closing(int open) const {
        int depth = 0;
        for (int i = open; i < n_; ++i) {
            if (isSym(t_[i], QLatin1String("("))) ++depth;
            if (isSym(t_[i], QLatin1String(")")) && --depth == 0) return i;
        }
        fail("unbalanced parentheses");
    }

    // ":=" (the program writes "::=") at i: index after it, else -1.
    int assignmentValue(int i) const {
        if (sym(i, ":=")) return i + 1;
        if (sym(i, "::") && sym(i + 1, "=")) return i + 2;
        return -1;
    }

    // Text of [b, e) as written, without trailing blanks.
    QString text(int b, int e) const {
        while (e > b && isBlank(t_[e - 1])) --e;
        if (e <= b) return {};
        return text_.mid(t_[b].pos, t_[e - 1].pos + t_[e - 1].text.size() - t_[b].pos);
    }

    bool alone(int i, int end) const { return sig(i + 1) == end; }

    BlockStep step(int b, int end) const {
        const Token& first = t_[b];
        const QString word = first.kind == Token::Identifier ? first.text.toUpper() : QString();
        for (const char* w : {"BEGIN", "DECLARE", "LOOP", "FOR", "WHILE", "CASE", "GOTO", "EXIT", "RETURN",
                              "EXECUTE", "OPEN", "FETCH", "CLOSE", "FORALL", "ELSIF", "ELSE", "WHEN", "EXCEPTION"})
            if (word == QLatin1String(w))
                fail(word + " (nested blocks and control structures) is not supported");
        if (word == "COMMIT" && (alone(b, end) || (isWord(t_[sig(b + 1)], QLatin1String("WORK")) && alone(sig(b + 1), end))))
            return make(BlockStep::Commit, {}, {});
        if (word == "RAISE" && alone(b, end)) return make(BlockStep::Raise, {}, {});
        if (word == "NULL" && alone(b, end)) return make(BlockStep::Null, {}, {});
        if (word == "ROLLBACK") fail("ROLLBACK inside a block is not supported");
        if (word == "SELECT" || word == "WITH") return selectInto(b, end);
        if (word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "MERGE") {
            for (int i = b; i < end; ++i)
                if (isWord(t_[i], QLatin1String("RETURNING"))) fail("RETURNING ... INTO is not supported");
            return make(BlockStep::Statement, text(b, end), {});
        }
        if (first.kind == Token::Identifier) return callOrAssignment(b, end);
        fail("unsupported step: " + text(b, end));
    }

    // "SELECT list INTO a, b FROM ...": the query without INTO, and its targets.
    BlockStep selectInto(int b, int end) const {
        int into = -1;
        int depth = 0;
        for (int i = b; i < end; ++i) {
            if (isSym(t_[i], QLatin1String("("))) ++depth;
            if (isSym(t_[i], QLatin1String(")"))) --depth;
            if (depth == 0 && (isWord(t_[i], QLatin1String("BULK")) || isWord(t_[i], QLatin1String("FOR"))))
                fail(t_[i].text.toUpper() + " in a SELECT ... INTO is not supported");
            if (depth == 0 && isWord(t_[i], QLatin1String("INTO")) && into < 0) into = i;
        }
        if (into < 0) fail("a SELECT without INTO: " + text(b, end));
        BlockStep s = make(BlockStep::SelectInto);
        int i = sig(into + 1);
        for (;; i = sig(i + 1)) {
            if (i >= end || t_[i].kind != Token::Identifier) fail("SELECT ... INTO needs variable names: " + text(b, end));
            if (sym(sig(i + 1), ".")) fail("SELECT ... INTO a record or package variable is not supported: " + text(b, end));
            s.into << t_[i].text.toLower();
            i = sig(i + 1);
            if (!sym(i, ",")) break;
        }
        if (!word(i, "FROM")) fail("FROM must follow the INTO list: " + text(b, end));
        s.text = text(b, into) + " " + text(i, end);
        return s;
    }

    // "a.b.c := expr" (the program writes "::=") or "a.b.c[(args)]".
    BlockStep callOrAssignment(int b, int end) const {
        int i = b + 1;
        while (i + 1 < end && isSym(t_[i], QLatin1String(".")) && t_[i + 1].kind == Token::Identifier) i += 2;
        const int nameEnd = i;
        i = sig(i);
        if (i == end) return make(BlockStep::Call, text(b, end), {});
        const int value = assignmentValue(i);
        if (value >= 0) {
            const int from = sig(value);
            if (from >= end) fail("assignment without a value: " + text(b, end));
            return make(BlockStep::Assignment, text(from, end), text(b, nameEnd));
        }
        if (isSym(t_[i], QLatin1String("(")) && sig(closing(i) + 1) == end) return make(BlockStep::Call, text(b, end), {});
        fail("unsupported step: " + text(b, end));
    }

    const QString& text_;
    const std::vector<Token> t_;
    const int n_;
};

}  // namespace

std::optional<AnonymousBlock> parseBlock(const QString& text) { return BlockParser(text).run(); }

}  // namespace sql::oracle
