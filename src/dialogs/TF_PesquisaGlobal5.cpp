/*
 * Configures the shared word search to confirm a single hit by itself, and forwards Open with its
 * order field to run.
 */
#include "dialogs/TF_PesquisaGlobal5.h"

#include "dialogs/SearchPredicate.h"

namespace dialogs {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

// kContendo is third here, matching Open's default of 3; in TF_PesquisaGlobal2 that number selects
// kFinalizado.
TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : WordSearchDialog({{kIniciado, kFinalizado, kContendo, "=", "<", "<=", ">", ">=", "<>"},
                        QStringLiteral("&Localizar"),
                        true},
                       parent) {
    setObjectName("F_PesquisaGlobal5");
}

std::optional<QString> TF_PesquisaGlobal5::Open(const QString& statement, int resultField,
                                                const QString& orderField, pgStyle style,
                                                int defaultOperator, int defaultField) {
    return run(statement, resultField, orderField, style, defaultOperator, defaultField);
}

}  // namespace dialogs
