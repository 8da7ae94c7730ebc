/*
 * Runs a statement prepared by the caller and returns one column of the row the operator picks.
 * Open fills the search box and enters the base class's modal run; B_PesquisarClick binds the
 * pattern, and showRows passes the cursor to Model, which Grid displays. B_OKClick copies the
 * chosen row into chosen_ and results_, so GetResults can still serve its other columns after
 * closeSearch has emptied Model. TitleClick keeps the bound pattern and changes just the order of
 * the statement.
 */
#include "dialogs/TF_PesquisaGlobal.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/BusyCursor.h"
#include "dialogs/SearchCursor.h"
#include "dialogs/SearchGrid.h"
#include "dialogs/SearchResultModel.h"
#include "dialogs/TitleSort.h"
#include "platform/Exceptions.h"
#include "platform/MessageService.h"

namespace dialogs {

// The constructor below does not set this pointer; whoever creates the window must store it here.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

QRadioButton* radio(const QString& name, const QString& caption, QWidget* parent) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    return r;
}

}  // namespace

// Members are built in the order the header declares them, so Model must stay declared before
// Grid, which receives it.
TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : SearchDialog(parent),
      edtPesquisa(new QLineEdit(this)),
      RadioConteudo(radio("RadioConteudo", QStringLiteral("Conteúdo"), this)),
      RadioIniciado(radio("RadioIniciado", QStringLiteral("Iniciado por"), this)),
      RadioFinalizado(radio("RadioFinalizado", QStringLiteral("Finalizado por"), this)),
      B_Pesquisar(button("B_Pesquisar", QStringLiteral("&Pesquisar"), this)),
      B_OK(button("B_OK", QStringLiteral("&OK"), this)),
      B_Cancela(button("B_Cancela", QStringLiteral("&Cancela"), this)),
      Model(new SearchResultModel(this)),
      Grid(new SearchGrid(Model, this)) {
    setObjectName("F_PesquisaGlobal");
    setWindowTitle(QStringLiteral("Pesquisa"));
    edtPesquisa->setObjectName("edtPesquisa");
    RadioConteudo->setChecked(true);
    B_OK->setDefault(true);

    auto* modo = new QGroupBox(QStringLiteral("Modo de Pesquisa:"), this);
    auto* modos = new QHBoxLayout(modo);
    modos->addWidget(RadioConteudo);
    modos->addWidget(RadioIniciado);
    modos->addWidget(RadioFinalizado);
    auto* search = new QHBoxLayout;
    search->addWidget(edtPesquisa, 1);
    search->addWidget(B_Pesquisar);
    auto* tools = new QHBoxLayout;
    tools->addWidget(B_OK);
    tools->addWidget(B_Cancela);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(modo);
    layout->addLayout(search);
    layout->addWidget(Grid, 1);
    resize(760, 460);

    // Turns a handler into a slot that runs under platform::guarded, because Qt does not support
    // exceptions that escape from a slot into its event loop.
    auto guarded = [this](void (TF_PesquisaGlobal::*handler)()) {
        return [this, handler] { platform::guarded([&] { (this->*handler)(); }); };
    };
    connect(B_Pesquisar, &QPushButton::clicked, this, guarded(&TF_PesquisaGlobal::B_PesquisarClick));
    connect(B_OK, &QPushButton::clicked, this, guarded(&TF_PesquisaGlobal::B_OKClick));
    connect(B_Cancela, &QPushButton::clicked, this, guarded(&TF_PesquisaGlobal::B_CancelaClick));
    connect(Grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { platform::guarded([&] { GridDblClick(index.row()); }); });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { platform::guarded([&] { TitleClick(section); }); });
}

std::optional<QString> TF_PesquisaGlobal::Open() {
    openModal([this] {
        edtPesquisa->setText(WordSearch);
        // The previous answer is dropped while preparing, so a cancelled search cannot return an
        // old row.
        results_.clear();
        chosen_.reset();
    });
    // Moves the answer out and leaves chosen_ empty; results_ stays for GetResults.
    return std::exchange(chosen_, std::nullopt);
}

void TF_PesquisaGlobal::closeSearch() {
    WordSearch.clear();
    query_.close();
    Model->clear();
}

QString TF_PesquisaGlobal::GetResults(int n) const {
    // With three values, n = 3 reads index 2, while 0 or 4 gives an empty string.
    return n >= 1 && n <= results_.size() ? results_.at(n - 1) : QString();
}

bool TF_PesquisaGlobal::startShowing() {
    edtPesquisa->setFocus();
    return true;
}

// Takes over the cursor, so the column count is read before the move. Bindings are one to one
// (three columns give 0, 1, 2) and are rebuilt with the widths when the count differs from the
// model's; a repeated search with the same count leaves both as they are.
void TF_PesquisaGlobal::showRows(std::unique_ptr<sql::Cursor> cursor) {
    const int columns = static_cast<int>(cursor->columns().size());
    std::vector<int> bindings;
    for (int i = 0; i < columns; ++i) bindings.push_back(i);
    if (columns != Model->columnCount()) {
        Model->setBindings(bindings);
        Model->setCursor(std::move(cursor));
        Grid->fitColumns(columns);
    } else {
        Model->setCursor(std::move(cursor));
    }
    Grid->setCurrentRow(0);
}

void TF_PesquisaGlobal::B_PesquisarClick() {
    // Typing "cabo" gives %CABO% for content, CABO% for a beginning and %CABO for an ending. An
    // empty box leaves just the percent signs, which match any text in a LIKE.
    const QString text = edtPesquisa->text().trimmed().toUpper();
    QString pattern = text;
    if (RadioConteudo->isChecked())
        pattern = '%' + text + '%';
    else if (RadioIniciado->isChecked())
        pattern = text + '%';
    else
        pattern = '%' + text;
    BusyCursor busy;
    query_.setParam(QStringLiteral("WordSearch"), pattern);
    std::unique_ptr<sql::Cursor> cursor;
    try {
        cursor = openSearch(query_, query_.sql());
    } catch (...) {
        // Removes the rows of the earlier search, so they cannot pass for the result of the one
        // that failed; the exception then goes on to the caller.
        Model->clear();
        throw;
    }
    showRows(std::move(cursor));
}

void TF_PesquisaGlobal::TitleClick(int column) {
    const int bound = Model->binding(column);
    // A column without a result column behind it has no name to sort by.
    if (bound == SearchResultModel::kUnbound) return;
    const QString previous = query_.sql();
    // setSql keeps the bound values, so the search carries over to the new statement.
    query_.setSql(statementSortedBy(previous, Model->result().columns[static_cast<size_t>(bound)].name));
    BusyCursor busy;
    std::unique_ptr<sql::Cursor> cursor;
    try {
        cursor = openSearch(query_, query_.sql());
    } catch (const std::exception& e) {
        // A failed sort is reported here, then the former statement is restored and run again so
        // that query_ and the grid agree. If that second run fails too, its exception leaves this
        // method.
        qWarning("Erro no filtro: %s", e.what());
        platform::showError(QStringLiteral("Erro no filtro!"));
        query_.setSql(previous);
        showRows(openSearch(query_, previous));
        return;
    }
    showRows(std::move(cursor));
}

void TF_PesquisaGlobal::B_OKClick() {
    const int row = Grid->currentRow();
    // OK without a current row still closes as accepted, but Open then returns nothing, just as on
    // cancel.
    if (row < 0) {
        results_.clear();
        chosen_.reset();
    } else {
        QStringList values;
        for (int c = 0; c < static_cast<int>(Model->result().columns.size()); ++c) values << Model->text(row, c);
        // ResultField counts from 1 and the model from 0, so ResultField 1 reads column 0.
        chosen_ = Model->text(row, ResultField - 1);
        results_ = values;
    }
    done(Accepted);
}

void TF_PesquisaGlobal::B_CancelaClick() { done(Rejected); }

// Esc also ends up here, through QDialog::reject, so each way of cancelling forgets the choice.
void TF_PesquisaGlobal::done(int result) {
    if (result != Accepted) {
        chosen_.reset();
        results_.clear();
    }
    QDialog::done(result);
}

void TF_PesquisaGlobal::GridDblClick(int row) {
    // An invalid index has row -1 and is ignored. The clicked row is made current below because
    // B_OKClick reads its row from Grid.
    if (row < 0 || row >= Model->rowCount()) return;
    Grid->setCurrentRow(row);
    B_OKClick();
}

}  // namespace dialogs
