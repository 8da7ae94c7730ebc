#pragma once
// Word search on a caller's statement without automatic confirmation. Kept alive for the whole
// life of the module; created hidden.
#include "dialogs/WordSearchDialog.h"

namespace dialogs {

class TF_PesquisaGlobal2 : public WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // The value (as text) of column resultField (1-based) of the chosen row, or nothing when the
    // operator cancels. The defaults are 1-based numbers in the column and operator lists
    // ("Contendo" is 1).
    std::optional<QString> Open(const QString& statement, int resultField, pgStyle style = pgWordSearch,
                                int defaultOperator = 1, int defaultField = 2);
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

}  // namespace dialogs
