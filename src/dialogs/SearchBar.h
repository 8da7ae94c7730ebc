#pragma once
// The word-search bar: column to search, operator, the text, and its letter case.
#include <QWidget>

#include "dialogs/SearchPredicate.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace dialogs {

class SearchBar : public QWidget {
    Q_OBJECT
public:
    SearchBar(const QStringList& operators, QWidget* parent = nullptr);

    QComboBox* const ComboBox1;  // column
    QComboBox* const ComboBox2;  // operator
    QLineEdit* const Word_Search;
    QRadioButton* const RadioMaiuscula;
    QRadioButton* const RadioMinuscula;
    QRadioButton* const RadioIdentico;

    void setColumns(const QStringList& names);
    // 1-based numbers; a number outside the lists takes the first item.
    void preselect(int defaultField, int defaultOperator);
    TCaixaPesquisa caixa() const;
    // The condition line for what the bar holds now.
    TPredicado condicao() const;

signals:
    void searchRequested();  // Enter in Word_Search, or its menu's "Localizar"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace dialogs
