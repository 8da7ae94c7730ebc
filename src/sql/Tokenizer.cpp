#include "sql/Tokenizer.h"

#include <QSet>

namespace sql {
namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// Two-character operators; everything else is a one-character symbol.
const QStringList& pairSymbols() {
    static const QStringList pairs{"||", ":=", "::", "<>", "!=", "^=", "<=", ">=", "=>", ".."};
    return pairs;
}

class Lexer {
public:
    explicit Lexer(const QString& text) : s_(text), n_(int(text.size())) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        while (i_ < n_) {
            const int start = i_;
            complete_ = true;
            const Token::Kind kind = next();
            out.push_back(Token{kind, s_.mid(start, i_ - start), start, complete_});
        }
        return out;
    }

private:
    QChar at(int k) const { return k < n_ ? s_[k] : QChar(); }

    // Advances over one token and says what it was. Unterminated literals and comments run to
    // the end of the text; the translator reports them.
    Token::Kind next() {
        const QChar c = s_[i_];
        if (c.isSpace()) {
            while (i_ < n_ && s_[i_].isSpace()) ++i_;
            return Token::Whitespace;
        }
        if (c == u'-' && at(i_ + 1) == u'-') {
            while (i_ < n_ && s_[i_] != u'\n') ++i_;
            return Token::Comment;
        }
        if (c == u'/' && at(i_ + 1) == u'*') {
            const int end = int(s_.indexOf(QLatin1String("*/"), i_ + 2));
            complete_ = end >= 0;
            i_ = complete_ ? end + 2 : n_;
            return Token::Comment;
        }
        if (c == u'\'') {
            ++i_;
            complete_ = false;
            while (i_ < n_) {
                if (s_[i_++] != u'\'') continue;
                if (at(i_) != u'\'') {
                    complete_ = true;
                    break;
                }
                ++i_;  // doubled quote inside the literal
            }
            return Token::String;
        }
        if (c == u'"') {
            const int end = int(s_.indexOf(u'"', i_ + 1));
            complete_ = end >= 0;
            i_ = complete_ ? end + 1 : n_;
            return Token::Quoted;
        }
        if (isNameStart(c)) {
            while (i_ < n_ && isNamePart(s_[i_])) ++i_;
            return Token::Identifier;
        }
        if (c.isDigit() || (c == u'.' && at(i_ + 1).isDigit())) {
            number();
            return Token::Number;
        }
        if (c == u':' && (isNameStart(at(i_ + 1)) || at(i_ + 1).isDigit())) {
            ++i_;
            while (i_ < n_ && isNamePart(s_[i_])) ++i_;
            return Token::Parameter;
        }
        i_ += pairSymbols().contains(s_.mid(i_, 2)) ? 2 : 1;
        return Token::Symbol;
    }

    void number() {
        while (i_ < n_ && s_[i_].isDigit()) ++i_;
        if (at(i_) == u'.' && at(i_ + 1) != u'.') {  // "1..2" is a range, not "1." ".2"
            ++i_;
            while (i_ < n_ && s_[i_].isDigit()) ++i_;
        }
        if (at(i_) == u'e' || at(i_) == u'E') {
            int k = i_ + 1;
            if (at(k) == u'+' || at(k) == u'-') ++k;
            if (at(k).isDigit()) {
                i_ = k;
                while (i_ < n_ && s_[i_].isDigit()) ++i_;
            }
        }
    }

    const QString& s_;
    const int n_;
    int i_ = 0;
    bool complete_ = true;
};

}  // namespace

std::vector<Token> tokenize(const QString& text) { return Lexer(text).run(); }

QStringList parameterNames(const QString& text) {
    QStringList names;
    QSet<QString> seen;
    for (const Token& t : tokenize(text)) {
        if (t.kind != Token::Parameter) continue;
        const QString name = t.text.mid(1);
        if (!seen.contains(name.toUpper())) {
            seen.insert(name.toUpper());
            names << name;
        }
    }
    return names;
}

}  // namespace sql
