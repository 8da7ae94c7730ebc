#include "dialogs/SearchBar.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace dialogs {

SearchBar::SearchBar(const QStringList& operators, QWidget* parent)
    : QWidget(parent),
      ComboBox1(new QComboBox(this)),
      ComboBox2(new QComboBox(this)),
      Word_Search(new QLineEdit(this)),
      RadioMaiuscula(new QRadioButton(QStringLiteral("&Maiúsculas"), this)),
      RadioMinuscula(new QRadioButton(QStringLiteral("Mi&núsculas"), this)),
      RadioIdentico(new QRadioButton(QStringLiteral("&Idêntico"), this)) {
    ComboBox1->setObjectName("ComboBox1");
    ComboBox2->setObjectName("ComboBox2");
    Word_Search->setObjectName("Word_Search");
    RadioMaiuscula->setObjectName("RadioMaiuscula");
    RadioMinuscula->setObjectName("RadioMinuscula");
    RadioIdentico->setObjectName("RadioIdentico");
    ComboBox2->addItems(operators);
    RadioMaiuscula->setChecked(true);
    ComboBox1->setMinimumContentsLength(12);
    Word_Search->setMinimumWidth(160);

    // Word_Search's own menu: "Localizar" (Enter). Enter itself is taken by the event filter so
    // that it never reaches the dialog's default button.
    auto* localizar = new QAction(QStringLiteral("Localizar\tEnter"), Word_Search);
    connect(localizar, &QAction::triggered, this, &SearchBar::searchRequested);
    Word_Search->addAction(localizar);
    Word_Search->setContextMenuPolicy(Qt::ActionsContextMenu);
    Word_Search->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ComboBox1);
    layout->addWidget(ComboBox2);
    layout->addWidget(Word_Search, 1);
    layout->addWidget(RadioMaiuscula);
    layout->addWidget(RadioMinuscula);
    layout->addWidget(RadioIdentico);
}

void SearchBar::setColumns(const QStringList& names) {
    ComboBox1->clear();
    ComboBox1->addItems(names);
}

void SearchBar::preselect(int defaultField, int defaultOperator) {
    // An index outside the list would leave no column to search and break every search.
    auto pick = [](QComboBox* box, int number) {
        box->setCurrentIndex(number >= 1 && number <= box->count() ? number - 1 : 0);
    };
    pick(ComboBox1, defaultField);
    pick(ComboBox2, defaultOperator);
}

TCaixaPesquisa SearchBar::caixa() const {
    if (RadioMinuscula->isChecked()) return TCaixaPesquisa::Minusculas;
    if (RadioIdentico->isChecked()) return TCaixaPesquisa::Identico;
    return TCaixaPesquisa::Maiusculas;
}

TPredicado SearchBar::condicao() const {
    return CondicaoPesquisa(ComboBox1->currentText(), caixa(), ComboBox2->currentText(), Word_Search->text());
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit searchRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace dialogs
