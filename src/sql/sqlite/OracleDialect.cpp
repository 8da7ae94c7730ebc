#include "sql/sqlite/OracleDialect.h"

#include <QHash>
#include <algorithm>
#include <utility>

#include "sql/Error.h"
#include "sql/Tokenizer.h"
#include "sql/sqlite/OracleDateTyping.h"
#include "sql/sqlite/OracleTokens.h"

namespace sql::oracle {
namespace {

using Tokens = std::vector<Token>;
using namespace tokens;

int nextNonSpace(const Tokens& t, int i) {
    while (i < int(t.size()) && t[i].kind == Token::Whitespace) ++i;
    return i;
}

const QSet<QString>& schemaNames() {
    static const QSet<QString> names{"KORVA", "KORVA_PCP", "KORVA_FIS", "KORVA_MAT", "KORVA_VEN", "KORVA_PEC"};
    return names;
}

void checkInput(const Tokens& t, const QString& sql) {
    int depth = 0;
    for (int i = 0; i < int(t.size()); ++i) {
        const Token& k = t[i];
        if (!k.complete) {
            const char* what = k.kind == Token::String   ? "text literal"
                               : k.kind == Token::Quoted ? "quoted name"
                                                         : "comment";
            throw Error(QString("Unterminated %1 at offset %2").arg(what).arg(k.pos), sql);
        }
        if (isSym(k, QLatin1String("("))) {
            ++depth;
            const int plus = nextSig(t, i + 1, int(t.size()));
            const int close = nextSig(t, plus + 1, int(t.size()));
            if (plus < int(t.size()) && isSym(t[plus], QLatin1String("+")) && close < int(t.size()) &&
                isSym(t[close], QLatin1String(")")))
                throw Error(QString("The Oracle outer join (+) at offset %1 is not supported by the "
                                    "embedded database; write the join as LEFT JOIN")
                                .arg(k.pos),
                            sql);
        }
        if (isSym(k, QLatin1String(")")) && --depth < 0)
            throw Error(QString("Unbalanced parentheses: ')' at offset %1 has no '('").arg(k.pos), sql);
    }
    if (depth > 0) throw Error(QString("Unbalanced parentheses: %1 '(' not closed").arg(depth), sql);
}

// Token-level rewrites of everything except "||".
class Rewriter {
public:
    Rewriter(const Tokens& in, const DialectOptions& options, Translation& tr)
        : in_(in), n_(int(in.size())), options_(options), tr_(tr) {
        const int first = nextSig(in, 0, n_);
        createStatement_ = first < n_ && isWord(in[first], QLatin1String("CREATE"));
    }

    Tokens run() {
        for (int i = 0; i < n_;) i = step(i);
        return std::move(out_);
    }

private:
    void put(Token::Kind kind, const QString& text) { out_.push_back(Token{kind, text, pos_}); }
    void putCall(const QString& function, const QString& argument = {}) {
        put(Token::Identifier, function);
        put(Token::Symbol, "(");
        if (!argument.isEmpty()) put(Token::String, "'" + argument + "'");
        put(Token::Symbol, ")");
    }

    void putParameter(const Token& t) {
        const QString name = t.text.mid(1).toUpper();
        auto it = numbers_.find(name);
        if (it == numbers_.end()) {
            tr_.params << name;
            it = numbers_.insert(name, int(tr_.params.size()));
        }
        put(Token::Parameter, "?" + QString::number(*it));
    }

    int step(int i) {
        const Token& t = in_[i];
        pos_ = t.pos;
        if (t.kind == Token::Identifier && !(i > 0 && isSym(in_[i - 1], QLatin1String("."))))
            return name(i);
        if (t.kind == Token::Parameter) {
            putParameter(t);
        } else if (t.kind == Token::String && t.text == QLatin1String("''")) {
            put(Token::Identifier, "NULL");  // Oracle's empty text is NULL
        } else if (isSym(t, QLatin1String("::"))) {
            put(Token::Symbol, ":");
        } else {
            if (t.kind == Token::Quoted) tr_.quotedIdentifiers.insert(t.text.mid(1, t.text.size() - 2));
            out_.push_back(t);
        }
        return i + 1;
    }

    // A dotted name starting at i; returns the index after it.
    int name(int i) {
        QStringList parts{in_[i].text};
        int end = i + 1;
        while (end + 1 < n_ && isSym(in_[end], QLatin1String(".")) && in_[end + 1].kind == Token::Identifier) {
            parts << in_[end + 1].text;
            end += 2;
        }
        const int after = nextSig(in_, end, n_);
        const bool call = after < n_ && isSym(in_[after], QLatin1String("("));
        const bool dotFollows = end < n_ && isSym(in_[end], QLatin1String("."));
        const QString last = parts.last().toUpper();
        const QString lower = parts.join('.').toLower();

        if (parts.size() == 1) return word(i, call || dotFollows);
        if ((last == "NEXTVAL" || last == "CURRVAL") && parts.size() <= 3 && !dotFollows) {
            if (last == "NEXTVAL") tr_.drawsSequence = true;
            putCall(last.toLower(), lower.left(lower.lastIndexOf('.')));
        } else if (parts.size() == 2 && options_.privateTables.contains(lower)) {
            put(Token::Identifier, "temp");
            put(Token::Symbol, ".");
            put(Token::Identifier, parts[1].toLower());
        } else if (call && !definesTable(i) &&
                   (parts.size() == 3 || (parts.size() == 2 && schemaNames().contains(parts[0].toUpper())))) {
            put(Token::Identifier, routineFunctionName(lower));
        } else if (parts.size() == 3 && !call && !dotFollows && parts[1].toUpper().startsWith("PKG_")) {
            putCall(routineFunctionName(lower));  // packaged function called without arguments
        } else {
            out_.insert(out_.end(), in_.begin() + i, in_.begin() + end);
        }
        return end;
    }

    // "INSERT INTO s.t (cols)", "CREATE TABLE s.t (...)" and the like name a table, not a call.
    bool definesTable(int i) const {
        const int p = prevSig(in_, i);
        if (p < 0 || in_[p].kind != Token::Identifier) return false;
        const QString w = in_[p].text.toUpper();
        return w == "INTO" || w == "TABLE" || w == "REFERENCES" || w == "VIEW" || (w == "ON" && createStatement_);
    }

    int word(int i, bool callOrDotted) {
        const Token& t = in_[i];
        const int prev = prevSig(in_, i);
        const int next = nextSig(in_, i + 1, n_);
        if (!callOrDotted && isWord(t, QLatin1String("SYSDATE"))) {
            putCall("sysdate");
        } else if (!callOrDotted && isWord(t, QLatin1String("USER"))) {
            putCall("oracle_user");
        } else if (isWord(t, QLatin1String("FETCH"))) {
            return fetchFirst(i);
        } else if (isWord(t, QLatin1String("DELETE")) &&
                   (prev < 0 || isSym(in_[prev], QLatin1String(";")) || isWord(in_[prev], QLatin1String("BEGIN"))) &&
                   next < n_ && (in_[next].kind == Token::Identifier || in_[next].kind == Token::Quoted) &&
                   !isWord(in_[next], QLatin1String("FROM"))) {
            out_.push_back(t);
            put(Token::Whitespace, " ");
            put(Token::Identifier, "FROM");
        } else {
            out_.push_back(t);
        }
        return i + 1;
    }

    // "FETCH FIRST|NEXT [n] ROW|ROWS ONLY" becomes "LIMIT n".
    int fetchFirst(int i) {
        int k = nextNonSpace(in_, i + 1);
        const auto at = [&](int j) -> const Token& {
            static const Token none{Token::Whitespace, {}, 0};
            return j < n_ ? in_[j] : none;
        };
        if (!isWord(at(k), QLatin1String("FIRST")) && !isWord(at(k), QLatin1String("NEXT"))) {
            out_.push_back(in_[i]);
            return i + 1;
        }
        k = nextNonSpace(in_, k + 1);
        int count = -1;
        if (at(k).kind == Token::Number || at(k).kind == Token::Parameter) {
            count = k;
            k = nextNonSpace(in_, k + 1);
        }
        if (!isWord(at(k), QLatin1String("ROW")) && !isWord(at(k), QLatin1String("ROWS"))) {
            out_.push_back(in_[i]);
            return i + 1;
        }
        k = nextNonSpace(in_, k + 1);
        if (!isWord(at(k), QLatin1String("ONLY"))) {
            out_.push_back(in_[i]);
            return i + 1;
        }
        put(Token::Identifier, "LIMIT");
        put(Token::Whitespace, " ");
        if (count < 0)
            put(Token::Number, "1");
        else if (in_[count].kind == Token::Parameter)
            putParameter(in_[count]);
        else
            out_.push_back(in_[count]);
        return k + 1;
    }

    const Tokens& in_;
    const int n_;
    const DialectOptions& options_;
    Translation& tr_;
    Tokens out_;
    QHash<QString, int> numbers_;
    bool createStatement_ = false;
    int pos_ = 0;
};

// Oracle sorts NULL as the greatest value: last when ascending, first when descending; SQLite
// does the opposite. Every ORDER BY item (queries, subqueries, OVER clauses) without its own
// NULLS FIRST/LAST gets Oracle's.
Tokens oracleNullOrder(const Tokens& in) {
    const int n = int(in.size());
    std::vector<std::pair<int, bool>> marks;  // after index, nulls first
    static const QSet<QString> clauseEnds{"LIMIT", "OFFSET", "FETCH", "FOR", "ROWS", "RANGE", "GROUPS",
                                          "UNION", "INTERSECT", "EXCEPT", "MINUS", "WINDOW"};
    for (int i = 0; i < n; ++i) {
        if (!isWord(in[i], QLatin1String("ORDER"))) continue;
        const int by = nextSig(in, i + 1, n);
        if (by >= n || !isWord(in[by], QLatin1String("BY"))) continue;
        int depth = 0, last = -1;
        bool hasNulls = false;
        const auto endItem = [&] {
            if (last >= 0 && !hasNulls) marks.emplace_back(last, isWord(in[last], QLatin1String("DESC")));
            last = -1;
            hasNulls = false;
        };
        for (int k = by + 1; k < n; ++k) {
            const Token& t = in[k];
            if (isBlank(t)) continue;
            if (depth == 0) {
                if (isSym(t, QLatin1String(")")) || isSym(t, QLatin1String(";")) ||
                    (t.kind == Token::Identifier && clauseEnds.contains(t.text.toUpper())))
                    break;
                if (isSym(t, QLatin1String(","))) {
                    endItem();
                    continue;
                }
                if (isWord(t, QLatin1String("NULLS"))) hasNulls = true;
            }
            if (isSym(t, QLatin1String("("))) ++depth;
            if (isSym(t, QLatin1String(")"))) --depth;
            last = k;
        }
        endItem();
    }
    if (marks.empty()) return in;
    std::sort(marks.begin(), marks.end());
    Tokens out;
    out.reserve(in.size() + 4 * marks.size());
    size_t m = 0;
    for (int i = 0; i < n; ++i) {
        out.push_back(in[i]);
        for (; m < marks.size() && marks[m].first == i; ++m) {
            out.push_back(Token{Token::Whitespace, " ", in[i].pos});
            out.push_back(Token{Token::Identifier, "NULLS", in[i].pos});
            out.push_back(Token{Token::Whitespace, " ", in[i].pos});
            out.push_back(Token{Token::Identifier, marks[m].second ? "FIRST" : "LAST", in[i].pos});
        }
    }
    return out;
}

// Oracle's "a || b" keeps NULL as empty text; SQLite's gives NULL. Each chain becomes
// oconcat(a, b, ...). In Oracle "||" ranks with binary "+" and "-", left to right, and below
// "*" (division is already a call here), so a run like "x - a || b" is "(x - a) || b".
class Concat {
public:
    Concat(const Tokens& t, const QString& sql) : t_(t), sql_(sql) {}

    QString range(int b, int e) const {
        QString out;
        bool afterOperand = false;
        for (int i = b; i < e;) {
            const Token& k = t_[i];
            if (isBlank(k)) {
                out += k.text;
                ++i;
                continue;
            }
            const bool sign = isSym(k, QLatin1String("-")) || isSym(k, QLatin1String("+"));
            if (!(sign && afterOperand)) {
                bool concatenates = false;
                const int end = sumEnd(i, e, concatenates);
                if (end >= 0 && concatenates) {
                    out += sum(i, end);
                    i = end;
                    afterOperand = true;
                    continue;
                }
            }
            if (isSym(k, QLatin1String("||"))) fail(k);
            out += k.text;
            afterOperand = endsOperand(k);
            ++i;
        }
        return out;
    }

private:
    [[noreturn]] void fail(const Token& op) const {
        throw Error(QString("Cannot translate the operator || at offset %1: its operands must be "
                            "literals, parameters, names, calls or parenthesised expressions")
                        .arg(op.pos),
                    sql_);
    }

    // Index after the unary expressions joined by "*" that start at i, or -1.
    int productEnd(int i, int e) const {
        int end = unaryEnd(t_, i, e);
        while (end >= 0) {
            const int op = nextSig(t_, end, e);
            if (op >= e || !isSym(t_[op], QLatin1String("*"))) break;
            const int next = unaryEnd(t_, nextSig(t_, op + 1, e), e);
            if (next < 0) break;
            end = next;
        }
        return end;
    }

    static bool isAdditive(const Token& k) {
        return isSym(k, QLatin1String("+")) || isSym(k, QLatin1String("-")) || isSym(k, QLatin1String("||"));
    }

    // Index after the products joined by "+", "-" and "||" that start at i, or -1; concatenates
    // tells whether a "||" is among them.
    int sumEnd(int i, int e, bool& concatenates) const {
        int end = productEnd(i, e);
        while (end >= 0) {
            const int op = nextSig(t_, end, e);
            if (op >= e || !isAdditive(t_[op])) break;
            const int next = productEnd(nextSig(t_, op + 1, e), e);
            if (next < 0) {
                if (isSym(t_[op], QLatin1String("||"))) fail(t_[op]);
                break;
            }
            concatenates = concatenates || isSym(t_[op], QLatin1String("||"));
            end = next;
        }
        return end;
    }

    // The run [b, e) found by sumEnd, folded left to right: each chain of "||" becomes one
    // oconcat().
    QString sum(int b, int e) const {
        QString acc;
        QStringList chain;
        QString op;
        for (int from = b;;) {
            const int end = productEnd(nextSig(t_, from, e), e);
            const int next = nextSig(t_, end, e);
            const QString operand = operandText(from, next < e ? next : end);
            if (op.isEmpty()) {
                acc = operand;
            } else if (op == QLatin1String("||")) {
                if (chain.isEmpty()) chain << acc;
                chain << operand;
            } else {
                if (!chain.isEmpty()) acc = "oconcat(" + std::exchange(chain, {}).join(", ") + ")";
                acc += ' ' + op + ' ' + operand;
            }
            if (next >= e) break;
            op = t_[next].text;
            from = next + 1;
        }
        if (!chain.isEmpty()) acc = "oconcat(" + chain.join(", ") + ")";
        return acc;
    }

    // Text of [b, e) without surrounding blanks; comments stay, and a line comment keeps its
    // line end so that it does not swallow what follows.
    QString operandText(int b, int e) const {
        while (b < e && t_[b].kind == Token::Whitespace) ++b;
        while (e > b && t_[e - 1].kind == Token::Whitespace) --e;
        QString text = range(b, e);
        if (e > b && t_[e - 1].kind == Token::Comment && t_[e - 1].text.startsWith(QLatin1String("--")))
            text += '\n';
        return text;
    }

    const Tokens& t_;
    const QString& sql_;
};

// Oracle's NUMBER has no integer division, a zero divisor is an error and a NULL operand gives
// NULL: each "a / b" becomes odiv(a, b). "*" and "/" bind tighter than every other binary
// operator (Oracle's "||" included) and group from the left, so "a * b / c * d" becomes
// "odiv(a * b, c) * d" and "a / b / c" "odiv(odiv(a, b), c)".
class Division {
public:
    Division(const Tokens& t, const QString& sql) : t_(t), sql_(sql) {}

    Tokens range(int b, int e) const {
        Tokens out;
        bool afterOperand = false;
        for (int i = b; i < e;) {
            const Token& k = t_[i];
            if (isBlank(k)) {
                out.push_back(k);
                ++i;
                continue;
            }
            const bool sign = isSym(k, QLatin1String("-")) || isSym(k, QLatin1String("+"));
            const int end = sign && afterOperand ? -1 : unaryEnd(t_, i, e);
            if (end < 0) {
                if (isSym(k, QLatin1String("/"))) fail(k);
                out.push_back(k);
                afterOperand = endsOperand(k);
                ++i;
                continue;
            }
            i = chain(i, end, e, out);
            afterOperand = true;
        }
        return out;
    }

private:
    [[noreturn]] void fail(const Token& op) const {
        throw Error(QString("Cannot translate the operator / at offset %1: its operands must be "
                            "literals, parameters, names, calls or parenthesised expressions")
                        .arg(op.pos),
                    sql_);
    }

    // The chain of "*" and "/" whose first operand is [b, end); returns the index after it.
    int chain(int b, int end, int e, Tokens& out) const {
        Tokens acc = operand(b, end);
        for (;;) {
            const int op = nextSig(t_, end, e);
            if (op >= e || !(isSym(t_[op], QLatin1String("*")) || isSym(t_[op], QLatin1String("/")))) break;
            const int start = nextSig(t_, op + 1, e);
            const int next = unaryEnd(t_, start, e);
            if (next < 0) {
                if (isSym(t_[op], QLatin1String("/"))) fail(t_[op]);
                break;  // "t.*", "count(*)" and the like: no product
            }
            if (isSym(t_[op], QLatin1String("*"))) {
                acc.insert(acc.end(), t_.begin() + end, t_.begin() + start);
            } else {
                Tokens call{Token{Token::Identifier, "odiv", t_[op].pos}, Token{Token::Symbol, "(", t_[op].pos}};
                call.insert(call.end(), acc.begin(), acc.end());
                call.insert(call.end(), t_.begin() + end, t_.begin() + op);
                call.push_back(Token{Token::Symbol, ",", t_[op].pos});
                call.insert(call.end(), t_.begin() + op + 1, t_.begin() + start);
                acc = std::move(call);
            }
            const Tokens right = operand(start, next);
            acc.insert(acc.end(), right.begin(), right.end());
            if (isSym(t_[op], QLatin1String("/"))) acc.push_back(Token{Token::Symbol, ")", t_[op].pos});
            end = next;
        }
        out.insert(out.end(), acc.begin(), acc.end());
        return end;
    }

    // One unary expression [b, e), with the divisions inside it rewritten.
    Tokens operand(int b, int e) const {
        Tokens out;
        const Token& k = t_[b];
        if (isSym(k, QLatin1String("-")) || isSym(k, QLatin1String("+"))) {
            const int next = nextSig(t_, b + 1, e);
            out.insert(out.end(), t_.begin() + b, t_.begin() + next);
            const Tokens rest = operand(next, e);
            out.insert(out.end(), rest.begin(), rest.end());
            return out;
        }
        // Everything up to the first "(" or CASE stays; what is inside is an expression again.
        int open = b;
        while (open < e && !isSym(t_[open], QLatin1String("(")) && !isWord(t_[open], QLatin1String("CASE"))) ++open;
        out.insert(out.end(), t_.begin() + b, t_.begin() + std::min(open + 1, e));
        if (open >= e) return out;
        const int close = isWord(t_[open], QLatin1String("CASE")) ? caseEnd(t_, open, e) - 1 : matchingClose(t_, open, e);
        const Tokens inner = range(open + 1, close);
        out.insert(out.end(), inner.begin(), inner.end());
        const Tokens tail = close + 1 < e ? operand(close, e) : Tokens{t_[close]};
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }

    const Tokens& t_;
    const QString& sql_;
};

void dropTrailingSemicolon(Tokens& t) {
    const int last = prevSig(t, int(t.size()));
    if (last < 0 || !isSym(t[last], QLatin1String(";"))) return;
    int depth = 0;
    for (int i = 0; i < last; ++i) {
        if (isSym(t[i], QLatin1String("("))) ++depth;
        if (isSym(t[i], QLatin1String(")"))) --depth;
        if (depth == 0 && isSym(t[i], QLatin1String(";"))) return;  // several statements
    }
    t.erase(t.begin() + last);
}

bool isSessionStatement(const Tokens& t) {
    const int n = int(t.size());
    const int a = nextSig(t, 0, n);
    const int b = nextSig(t, a + 1, n);
    if (b >= n) return false;
    return (isWord(t[a], QLatin1String("SET")) && isWord(t[b], QLatin1String("ROLE"))) ||
           (isWord(t[a], QLatin1String("ALTER")) && isWord(t[b], QLatin1String("SESSION")));
}

}  // namespace

Translation translate(const QString& oracleSql, const DialectOptions& options) {
    Translation tr;
    const Tokens in = tokenize(oracleSql);
    checkInput(in, oracleSql);
    if (isSessionStatement(in)) {
        tr.sql = oracleSql;
        tr.noOp = true;
        return tr;
    }
    Tokens rewritten = Rewriter(in, options, tr).run();
    const int first = nextSig(in, 0, int(in.size()));
    tr.changesSchema = first < int(in.size()) && (isWord(in[first], QLatin1String("CREATE")) ||
                                                  isWord(in[first], QLatin1String("ALTER")) ||
                                                  isWord(in[first], QLatin1String("DROP")));
    if (first >= int(in.size()) || !isWord(in[first], QLatin1String("CREATE")))
        rewritten = typeDates(rewritten, options, oracleSql);
    Tokens out = oracleNullOrder(Division(rewritten, oracleSql).range(0, int(rewritten.size())));
    dropTrailingSemicolon(out);
    tr.sql = Concat(out, oracleSql).range(0, int(out.size()));
    return tr;
}

QString routineFunctionName(const QString& dottedName) {
    QStringList parts = dottedName.split('.');
    for (QString& p : parts) p = p.trimmed().toLower();
    return parts.join("__");
}

}  // namespace sql::oracle
