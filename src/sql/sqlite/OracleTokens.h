#pragma once
// Reading the dialect translator's token stream: words, symbols, balanced parentheses and the
// extent of one operand. Shared by the translator's passes.
#include <QSet>
#include <QString>
#include <vector>

#include "sql/Tokenizer.h"

namespace sql::oracle::tokens {

using Tokens = std::vector<Token>;

bool isWord(const Token& t, QLatin1String w);
bool isSym(const Token& t, QLatin1String s);
bool isBlank(const Token& t);

int nextSig(const Tokens& t, int i, int end);  // first token at or after i that is not blank
int prevSig(const Tokens& t, int i);           // last token before i that is not blank, or -1

// Words that never end an operand: a "-" after them is a sign, a "(" after them is no call.
const QSet<QString>& clauseWords();
// Whether an operand ends with k, so that a "-" or "+" after it is a binary operator.
bool endsOperand(const Token& k);

int matchingClose(const Tokens& t, int open, int end);  // the ")" of the "(" at open, or -1
int closeEnd(const Tokens& t, int open, int e);         // after that ")", or -1
int caseEnd(const Tokens& t, int i, int e);             // after the END of the CASE at i, or -1
// Index after the unary expression starting at i (signs, then a literal, parameter, name, call,
// CASE or parenthesised expression), or -1 when none starts there.
int unaryEnd(const Tokens& t, int i, int e);

}  // namespace sql::oracle::tokens
