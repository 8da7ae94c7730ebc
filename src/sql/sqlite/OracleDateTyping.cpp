#include "sql/sqlite/OracleDateTyping.h"

#include <QHash>

#include "sql/Error.h"
#include "sql/sqlite/OracleTokens.h"

namespace sql::oracle {
namespace {

using namespace tokens;

// Dates are REAL day numbers here; SQLite's "+" and "-" drop the mark that says a value is a
// date. Oracle's types decide what TO_CHAR(x) and x || y print, and the type of a result column,
// so the translator works out which expressions are dates (DATE columns, date functions,
// date ± number) and wraps them in odate(), which gives the mark back: such a value then prints
// in the session's date format and is read back as a date-time.
class DateTyping {
public:
    DateTyping(const Tokens& t, const DialectOptions& options, const QString& sql)
        : t_(t), options_(options), sql_(sql) {}

    Tokens range(int b, int e, bool wrapSingle = false) const {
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
            if ((sign && afterOperand) || unaryEnd(t_, i, e) < 0) {
                out.push_back(k);
                afterOperand = endsOperand(k);
                ++i;
                continue;
            }
            i = sum(i, e, wrapSingle, out);
            afterOperand = true;
        }
        return out;
    }

private:
    enum class Type { Other, Date, Unknown };

    // A run of terms joined by binary "+" and "-", each term a product of unary expressions.
    struct Term {
        int begin, end;
        bool minus;
    };

    int termEnd(int i, int e) const {
        int end = unaryEnd(t_, i, e);
        for (;;) {
            const int op = nextSig(t_, end, e);
            if (op >= e || !(isSym(t_[op], QLatin1String("*")) || isSym(t_[op], QLatin1String("/")))) return end;
            const int next = unaryEnd(t_, nextSig(t_, op + 1, e), e);
            if (next < 0) return end;
            end = next;
        }
    }

    int sum(int b, int e, bool wrapSingle, Tokens& out) const {
        std::vector<Term> terms{{b, termEnd(b, e), false}};
        for (;;) {
            const int op = nextSig(t_, terms.back().end, e);
            if (op >= e || !(isSym(t_[op], QLatin1String("+")) || isSym(t_[op], QLatin1String("-")))) break;
            const int start = nextSig(t_, op + 1, e);
            if (unaryEnd(t_, start, e) < 0) break;
            terms.push_back({start, termEnd(start, e), isSym(t_[op], QLatin1String("-"))});
        }
        const int end = terms.back().end;
        const int before = prevSig(t_, b);
        const int after = nextSig(t_, end, e);
        const bool concatenated = (before >= 0 && isSym(t_[before], QLatin1String("||"))) ||
                                  (after < e && isSym(t_[after], QLatin1String("||")));
        const bool arithmetic = terms.size() > 1;
        // A column selected as it is comes back with its declared type.
        const bool plainColumn = !arithmetic && isColumn(terms[0].begin, terms[0].end) && !concatenated && !wrapSingle;
        // Where a date has to print or come back as a date, its type must be known.
        const bool typeMatters = (concatenated || wrapSingle || selectItem(b, end)) && !plainColumn;
        Type type = Type::Other;
        if (typeMatters || arithmetic) type = sumType(terms);
        if (type == Type::Unknown && typeMatters)
            throw Error(QString("Cannot tell whether the expression at offset %1 is a date: a column of "
                                "that name is a date in one table and not in another; convert it "
                                "with TO_CHAR or TO_NUMBER")
                            .arg(t_[b].pos),
                        sql_);
        // A date function's own result carries the mark already.
        const bool marked = !arithmetic && isDateCall(terms[0].begin, terms[0].end);
        const bool wrap = type == Type::Date && !marked && (arithmetic || typeMatters);
        if (wrap) {
            out.push_back(Token{Token::Identifier, "odate", t_[b].pos});
            out.push_back(Token{Token::Symbol, "(", t_[b].pos});
        }
        for (size_t k = 0; k < terms.size(); ++k) {
            if (k > 0) out.insert(out.end(), t_.begin() + terms[k - 1].end, t_.begin() + terms[k].begin);
            const Tokens inner = operands(terms[k].begin, terms[k].end);
            out.insert(out.end(), inner.begin(), inner.end());
        }
        if (wrap) out.push_back(Token{Token::Symbol, ")", t_[b].pos});
        return end;
    }

    // A select-list item: after SELECT, DISTINCT or a comma of the list, and ending the item.
    bool selectItem(int b, int end) const {
        const int before = prevSig(t_, b);
        if (before < 0) return false;
        const bool starts = isWord(t_[before], QLatin1String("SELECT")) || isWord(t_[before], QLatin1String("DISTINCT")) ||
                            (isSym(t_[before], QLatin1String(",")) && inSelectList(before));
        if (!starts) return false;
        const int after = nextSig(t_, end, int(t_.size()));
        if (after >= int(t_.size())) return true;
        const Token& a = t_[after];
        return isSym(a, QLatin1String(",")) || isWord(a, QLatin1String("FROM")) || isWord(a, QLatin1String("AS")) ||
               isSym(a, QLatin1String(")")) || a.kind == Token::Quoted ||
               (a.kind == Token::Identifier && !clauseWords().contains(a.text.toUpper()) &&
                !isWord(a, QLatin1String("INTO")));
    }

    // Whether the comma at i separates the items of a SELECT list.
    bool inSelectList(int i) const {
        int depth = 0;
        for (int k = i - 1; k >= 0; --k) {
            if (isSym(t_[k], QLatin1String(")"))) ++depth;
            if (isSym(t_[k], QLatin1String("(")) && --depth < 0) return false;
            if (depth > 0 || t_[k].kind != Token::Identifier) continue;
            const QString w = t_[k].text.toUpper();
            if (w == "SELECT") return true;
            if (w == "FROM" || w == "WHERE" || w == "BY" || w == "SET" || w == "VALUES" || w == "INTO" ||
                w == "HAVING" || w == "ON")
                return false;
        }
        return false;
    }

    // The term [b, e) with what is inside its parentheses typed again.
    Tokens operands(int b, int e) const {
        Tokens out;
        int i = b;
        while (i < e) {
            if (!isSym(t_[i], QLatin1String("(")) && !isWord(t_[i], QLatin1String("CASE"))) {
                out.push_back(t_[i++]);
                continue;
            }
            const bool isCase = isWord(t_[i], QLatin1String("CASE"));
            const int close = isCase ? caseEnd(t_, i, e) - 1 : matchingClose(t_, i, e);
            if (close < 0) {
                out.push_back(t_[i++]);
                continue;
            }
            // TO_CHAR(x) with no format prints x in the session's format when x is a date.
            const int name = prevSig(t_, i);
            const bool toChar = !isCase && name >= b && isWord(t_[name], QLatin1String("TO_CHAR")) &&
                                !hasTopLevelComma(i + 1, close);
            out.push_back(t_[i]);
            const Tokens inner = range(i + 1, close, toChar);
            out.insert(out.end(), inner.begin(), inner.end());
            out.push_back(t_[close]);
            i = close + 1;
        }
        return out;
    }

    bool hasTopLevelComma(int b, int e) const {
        int depth = 0;
        for (int k = b; k < e; ++k) {
            if (isSym(t_[k], QLatin1String("("))) ++depth;
            if (isSym(t_[k], QLatin1String(")"))) --depth;
            if (depth == 0 && isSym(t_[k], QLatin1String(","))) return true;
        }
        return false;
    }

    Type sumType(const std::vector<Term>& terms) const {
        Type acc = termType(terms[0].begin, terms[0].end);
        for (size_t k = 1; k < terms.size(); ++k) {
            const Type t = termType(terms[k].begin, terms[k].end);
            if (acc == Type::Unknown || t == Type::Unknown) return Type::Unknown;
            if (acc == Type::Date && t == Type::Date)
                acc = terms[k].minus ? Type::Other : Type::Unknown;  // date - date is days; date + date is no Oracle
            else if (t == Type::Date)
                acc = terms[k].minus ? Type::Unknown : Type::Date;
            // date ± number stays a date, number ± number a number
        }
        return acc;
    }

    bool isColumn(int b, int e) const {
        for (int k = b; k < e; ++k)
            if (!isBlank(t_[k]) && !isSym(t_[k], QLatin1String(".")) && t_[k].kind != Token::Identifier &&
                t_[k].kind != Token::Quoted)
                return false;
        return t_[b].kind == Token::Identifier || t_[b].kind == Token::Quoted;
    }

    bool isDateCall(int b, int e) const {
        if (t_[b].kind != Token::Identifier || !dateFunctions().contains(t_[b].text.toLower())) return false;
        const int open = nextSig(t_, b + 1, e);
        return open < e && isSym(t_[open], QLatin1String("(")) && matchingClose(t_, open, e) + 1 == e;
    }

    static const QSet<QString>& dateFunctions() {
        static const QSet<QString> names{"sysdate", "to_date", "add_months", "last_day", "odate"};
        return names;
    }

    Type columnType(const Token& last) const {
        QString name = last.text;
        if (last.kind == Token::Quoted) name = name.mid(1, name.size() - 2);
        name = name.toLower();
        const bool date = options_.dateColumns.contains(name);
        if (date && options_.otherColumns.contains(name)) return Type::Unknown;
        return date ? Type::Date : Type::Other;
    }

    // Type of a product of unary expressions [b, e).
    Type termType(int b, int e) const {
        if (unaryEnd(t_, b, e) != e) return Type::Other;  // a product is a number
        const Token& k = t_[b];
        if (isSym(k, QLatin1String("-")) || isSym(k, QLatin1String("+"))) return Type::Other;
        if (isSym(k, QLatin1String("("))) {
            const int first = nextSig(t_, b + 1, e);
            if (first < e && isWord(t_[first], QLatin1String("SELECT"))) return Type::Other;
            return expressionType(b + 1, matchingClose(t_, b, e));
        }
        if (isWord(k, QLatin1String("CASE"))) {
            for (int j = b + 1, depth = 0; j < e; ++j) {
                if (isWord(t_[j], QLatin1String("CASE"))) ++depth;
                if (isWord(t_[j], QLatin1String("END"))) --depth;
                if (depth == 0 && (isWord(t_[j], QLatin1String("THEN")) || isWord(t_[j], QLatin1String("ELSE")))) {
                    int stop = j + 1;
                    for (int d = 0; stop < e; ++stop) {
                        if (isWord(t_[stop], QLatin1String("CASE"))) ++d;
                        if (isWord(t_[stop], QLatin1String("END")) && d-- == 0) break;
                        if (d == 0 && (isWord(t_[stop], QLatin1String("WHEN")) || isWord(t_[stop], QLatin1String("ELSE"))))
                            break;
                    }
                    const Type t = expressionType(j + 1, stop);
                    if (t != Type::Other) return t;
                }
            }
            return Type::Other;
        }
        if (k.kind != Token::Identifier && k.kind != Token::Quoted) return Type::Other;
        int last = b;
        while (last + 2 < e && isSym(t_[last + 1], QLatin1String(".")) &&
               (t_[last + 2].kind == Token::Identifier || t_[last + 2].kind == Token::Quoted))
            last += 2;
        const int open = nextSig(t_, last + 1, e);
        if (open >= e) return columnType(t_[last]);
        if (!isSym(t_[open], QLatin1String("("))) return Type::Other;
        const QString fn = t_[last].text.toLower();
        if (last == b && dateFunctions().contains(fn)) return Type::Date;
        // Functions whose result has the type of one argument.
        static const QHash<QString, int> passThrough{{"trunc", 0}, {"round", 0}, {"nvl", 0}, {"coalesce", 0},
                                                     {"greatest", 0}, {"least", 0}, {"min", 0}, {"max", 0},
                                                     {"nvl2", 1}, {"decode", 2}};
        if (last != b || !passThrough.contains(fn)) return Type::Other;
        const int close = matchingClose(t_, open, e);
        int argBegin = open + 1, index = 0, depth = 0;
        for (int j = open + 1; j <= close; ++j) {
            if (isSym(t_[j], QLatin1String("("))) ++depth;
            if (isSym(t_[j], QLatin1String(")"))) --depth;
            if ((depth == 0 && isSym(t_[j], QLatin1String(","))) || j == close) {
                if (index == passThrough.value(fn)) return expressionType(argBegin, j);
                ++index;
                argBegin = j + 1;
            }
        }
        return Type::Other;
    }

    // Type of a whole expression [b, e) that is one sum, else Other.
    Type expressionType(int b, int e) const {
        b = nextSig(t_, b, e);
        if (b >= e || unaryEnd(t_, b, e) < 0) return Type::Other;
        std::vector<Term> terms{{b, termEnd(b, e), false}};
        for (;;) {
            const int op = nextSig(t_, terms.back().end, e);
            if (op >= e) break;
            if (!(isSym(t_[op], QLatin1String("+")) || isSym(t_[op], QLatin1String("-")))) return Type::Other;
            const int start = nextSig(t_, op + 1, e);
            if (unaryEnd(t_, start, e) < 0) return Type::Other;
            terms.push_back({start, termEnd(start, e), isSym(t_[op], QLatin1String("-"))});
        }
        return sumType(terms);
    }

    const Tokens& t_;
    const DialectOptions& options_;
    const QString& sql_;
};

}  // namespace

std::vector<Token> typeDates(const std::vector<Token>& t, const DialectOptions& options, const QString& sql) {
    return DateTyping(t, options, sql).range(0, int(t.size()));
}

}  // namespace sql::oracle
