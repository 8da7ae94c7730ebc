#include "sql/Tokenizer.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using sql::Token;

TEST(Tokenizer, TokensJoinBackToTheInputAtTheirOffsets) {
    const char* inputs[] = {
        "",
        "select a, b from t where x = :x and y <> 'it''s' -- note\n order by 1",
        "BEGIN korva_pcp.pkg.v ::= :valor; x := 1.5e3 || .5; END;\n/",
        "select \"Nome Completo\", 'ação' from dual /* bloco\n de comentário */",
        "a||b!=c<=d>=e=>f..g^=h",
        "select 'not closed",
        "select \"not closed",
        "select 1 /* not closed",
        "select 'ends with escaped quote''",
        "x -- comment at the very end",
    };
    for (const char* input : inputs) {
        const QString text = QString::fromUtf8(input);
        QString joined;
        for (const Token& t : sql::tokenize(text)) {
            EXPECT_FALSE(t.text.isEmpty()) << input;
            EXPECT_EQ(t.pos, joined.size()) << input;
            joined += t.text;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(Tokenizer, SplitsIntoTheRightKinds) {
    using Expected = std::vector<std::pair<Token::Kind, QString>>;
    const struct {
        const char* input;
        Expected tokens;  // whitespace left out
    } cases[] = {
        {"'it''s' \"A b\"", {{Token::String, "'it''s'"}, {Token::Quoted, "\"A b\""}}},
        {":nome :1 :x$#", {{Token::Parameter, ":nome"}, {Token::Parameter, ":1"}, {Token::Parameter, ":x$#"}}},
        {"v ::= :p", {{Token::Identifier, "v"}, {Token::Symbol, "::"}, {Token::Symbol, "="}, {Token::Parameter, ":p"}}},
        {"v:=1", {{Token::Identifier, "v"}, {Token::Symbol, ":="}, {Token::Number, "1"}}},
        {"x ::y", {{Token::Identifier, "x"}, {Token::Symbol, "::"}, {Token::Identifier, "y"}}},
        {"a: b", {{Token::Identifier, "a"}, {Token::Symbol, ":"}, {Token::Identifier, "b"}}},
        {"a||'b'", {{Token::Identifier, "a"}, {Token::Symbol, "||"}, {Token::String, "'b'"}}},
        {"12 1.5 .5 1e3 2E-4 3x", {{Token::Number, "12"}, {Token::Number, "1.5"}, {Token::Number, ".5"},
                                   {Token::Number, "1e3"}, {Token::Number, "2E-4"}, {Token::Number, "3"},
                                   {Token::Identifier, "x"}}},
        {"t.col", {{Token::Identifier, "t"}, {Token::Symbol, "."}, {Token::Identifier, "col"}}},
        {"1..2", {{Token::Number, "1"}, {Token::Symbol, ".."}, {Token::Number, "2"}}},
        {"-- a ' b\nc", {{Token::Comment, "-- a ' b"}, {Token::Identifier, "c"}}},
        {"/* a -- 'b */c", {{Token::Comment, "/* a -- 'b */"}, {Token::Identifier, "c"}}},
        {"a-b", {{Token::Identifier, "a"}, {Token::Symbol, "-"}, {Token::Identifier, "b"}}},
        {"ação_1", {{Token::Identifier, "ação_1"}}},
        {"x(+)", {{Token::Identifier, "x"}, {Token::Symbol, "("}, {Token::Symbol, "+"}, {Token::Symbol, ")"}}},
    };
    for (const auto& c : cases) {
        Expected got;
        for (const Token& t : sql::tokenize(QString::fromUtf8(c.input)))
            if (t.kind != Token::Whitespace) got.emplace_back(t.kind, t.text);
        EXPECT_EQ(got, c.tokens) << c.input;
    }
}

TEST(Tokenizer, MarksOnlyCutOffTokensIncomplete) {
    const struct {
        const char* input;
        bool lastComplete;
    } cases[] = {
        {"'abc'", true},        {"'abc", false},     {"'abc''", false}, {"''", true},
        {"'", false},           {"\"abc\"", true},   {"\"abc", false},  {"/* x */", true},
        {"/* x *", false},      {"/*/", false},      {"-- x", true},    {"x", true},
    };
    for (const auto& c : cases) {
        const auto tokens = sql::tokenize(c.input);
        ASSERT_EQ(tokens.size(), 1u) << c.input;
        EXPECT_EQ(tokens.back().complete, c.lastComplete) << c.input;
    }
}

TEST(Tokenizer, ParameterNamesInOrderOfFirstAppearance) {
    const struct {
        const char* input;
        QStringList names;
    } cases[] = {
        {":a :B :a", {"a", "B"}},
        {"where x = :Empresa and y = :EMPRESA", {"Empresa"}},
        {":2, :1, :2", {"2", "1"}},
        {"v ::= :valor", {"valor"}},
        {"x:=:v", {"v"}},
        {"a ::b", {}},
        {"select ':x', \"a:b\", to_char(d, 'hh24:mi:ss') -- :c\n /* :d */ from t where e = :e", {"e"}},
        {"select 'x' from t", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(sql::parameterNames(c.input), c.names) << c.input;
}

}  // namespace
