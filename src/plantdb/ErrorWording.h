#pragma once
// Operator wording of a database error (KORVA.PKG_ERRO.MENSAGEM_ERRO): the text an application
// error carries, else the wording of the first known pattern, else the technical text itself.
#include <QString>
#include <utility>
#include <vector>

namespace plantdb {

struct ErrorPattern {
    QString fragment;  // found anywhere in the technical text, letter case as written
    QString wording;
};

// patterns in order of preference.
QString operatorWording(const QString& technical, const std::vector<ErrorPattern>& patterns);

}  // namespace plantdb
