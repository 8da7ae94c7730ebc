#include "sql/Error.h"

namespace sql {

namespace {
const QString kIntroduction = QStringLiteral("Erro no banco de dados: ");
}

QString operatorMessage(const QString& engineText) {
    const QString text = engineText.trimmed();
    return text.startsWith(kIntroduction) ? text : kIntroduction + text;
}

QString operatorMessage(const std::exception& error) {
    if (const auto* e = dynamic_cast<const Error*>(&error)) return operatorMessage(e->message());
    return QString::fromUtf8(error.what());
}

}  // namespace sql
