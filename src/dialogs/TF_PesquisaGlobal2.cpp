/*
 * Configures the shared word search with its operator list and button caption, and forwards Open
 * to run with an empty order field.
 */
#include "dialogs/TF_PesquisaGlobal2.h"

#include "dialogs/SearchPredicate.h"

namespace dialogs {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

// The order matters: defaultOperator counts from 1 in this list, so 4 selects "=".
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : WordSearchDialog({{kContendo, kIniciado, kFinalizado, "=", "<", "<=", ">", ">=", "<>"},
                        QStringLiteral("&Pesquisar"),
                        false},
                       parent) {
    setObjectName("F_PesquisaGlobal2");
}

std::optional<QString> TF_PesquisaGlobal2::Open(const QString& statement, int resultField, pgStyle style,
                                                int defaultOperator, int defaultField) {
    return run(statement, resultField, {}, style, defaultOperator, defaultField);
}

}  // namespace dialogs
