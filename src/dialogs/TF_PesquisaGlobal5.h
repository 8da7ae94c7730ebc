#pragma once
// Word search on a caller's statement; a search that finds one row confirms it at once. Kept
// alive for the whole life of the module; created hidden.
#include "dialogs/WordSearchDialog.h"

namespace dialogs {

class TF_PesquisaGlobal5 : public WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // The value (as text) of column resultField (1-based) of the chosen row, or nothing when the
    // operator cancels. orderField: column to order by at first (none when empty); the two
    // defaults are 1-based numbers in the column and operator lists ("Contendo" is 3).
    std::optional<QString> Open(const QString& statement, int resultField, const QString& orderField = {},
                                pgStyle style = pgWordSearch, int defaultOperator = 3, int defaultField = 2);
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

}  // namespace dialogs
