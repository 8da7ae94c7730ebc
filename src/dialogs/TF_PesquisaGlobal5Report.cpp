/*
 * Searches a caller's statement by column, operator and word, optionally by an active flag, and
 * returns one column of the current row or of several marked rows. The caller fills
 * parametrosPesquisa and calls Open, which runs the statement once to learn its columns and sets
 * up the filter, Model and Bar from them. B_LocalizaClick rebuilds the statement with the
 * operator's conditions and refills Model; B_OKClick gathers the answer in chosen_. Cancelling and
 * closeSearch both reset parametrosPesquisa, so it must be filled again for the next Open.
 */
#include "dialogs/TF_PesquisaGlobal5Report.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/BusyCursor.h"
#include "dialogs/SearchCursor.h"
#include "dialogs/SearchBar.h"
#include "dialogs/SearchGrid.h"
#include "dialogs/SearchResultModel.h"
#include "platform/Exceptions.h"
#include "platform/MessageService.h"

namespace dialogs {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

const QString kWrapper = QStringLiteral(":/dialogs/pesquisa_envelope_ativo.sql");

// Ignores case and returns the first match, or kUnbound when no column has the name.
int columnIndex(const std::vector<sql::Column>& columns, const QString& name) {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return SearchResultModel::kUnbound;
}

}  // namespace

// Declaration order in the class matters: each panel must come before the controls that take it as
// parent, and Model before Grid.
TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : SearchDialog(parent),
      Bar(new SearchBar({kIniciado, kFinalizado, kContendo, "=", "<", "<=", ">", ">=", "<>"}, this)),
      pnlAtivo(new QWidget(this)),
      chkAtivos(new QCheckBox(QStringLiteral("Ativos"), pnlAtivo)),
      chkInativos(new QCheckBox(QStringLiteral("Inativos"), pnlAtivo)),
      B_OK(button("B_OK", QStringLiteral("&OK"), this)),
      B_Cancela(button("B_Cancela", QStringLiteral("&Cancela"), this)),
      B_Localiza(button("B_Localiza", QStringLiteral("&Localizar"), this, QStringLiteral("Localiza um registro"))),
      B_Tabela(button("B_Tabela", QStringLiteral("&Tabela"), this)),
      pnlMultiplasSelecao(new QWidget(this)),
      b_SelecionarTodos(button("b_SelecionarTodos", QStringLiteral("Todos"), pnlMultiplasSelecao, QStringLiteral("Selecionar Todos"))),
      b_DesmarcarTodos(button("b_DesmarcarTodos", QStringLiteral("Nenhum"), pnlMultiplasSelecao, QStringLiteral("Desmarcar Todos"))),
      b_InverterSelecao(button("b_InverterSelecao", QStringLiteral("Inverter"), pnlMultiplasSelecao, QStringLiteral("Inverter Seleção"))),
      Model(new SearchResultModel(this)),
      Grid(new SearchGrid(Model, this)) {
    setObjectName("F_PesquisaGlobal5Report");
    setWindowTitle(QStringLiteral("Pesquisa "));
    pnlAtivo->setObjectName("pnlAtivo");
    chkAtivos->setObjectName("chkAtivos");
    chkInativos->setObjectName("chkInativos");
    pnlMultiplasSelecao->setObjectName("pnlMultiplasSelecao");
    chkAtivos->setChecked(true);
    B_OK->setDefault(true);  // Enter confirms, as the menu's "OK"
    B_Tabela->hide();
    B_Localiza->setEnabled(false);

    auto* tools = new QHBoxLayout;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(B_OK), static_cast<QWidget*>(B_Cancela),
                       static_cast<QWidget*>(B_Localiza), static_cast<QWidget*>(B_Tabela)})
        tools->addWidget(w);
    auto* multi = new QHBoxLayout(pnlMultiplasSelecao);
    multi->setContentsMargins(0, 0, 0, 0);
    multi->addWidget(b_SelecionarTodos);
    multi->addWidget(b_DesmarcarTodos);
    multi->addWidget(b_InverterSelecao);
    tools->addWidget(pnlMultiplasSelecao);
    tools->addStretch();
    auto* ativo = new QHBoxLayout(pnlAtivo);
    ativo->setContentsMargins(0, 0, 0, 0);
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    auto* search = new QHBoxLayout;
    search->addWidget(Bar, 1);
    search->addWidget(pnlAtivo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(search);
    layout->addWidget(Grid, 1);
    resize(760, 460);

    Model->setBindings(std::vector<int>(kGridColumns, SearchResultModel::kUnbound));
    Model->setNumberAlignment(Qt::AlignCenter);  // this grid's columns are centred, texts apart

    auto guarded = [this](void (TF_PesquisaGlobal5Report::*handler)()) {
        return [this, handler] { platform::guarded([&] { (this->*handler)(); }); };
    };
    connect(B_OK, &QPushButton::clicked, this, guarded(&TF_PesquisaGlobal5Report::B_OKClick));
    connect(B_Cancela, &QPushButton::clicked, this, guarded(&TF_PesquisaGlobal5Report::B_CancelaClick));
    connect(B_Localiza, &QPushButton::clicked, this, guarded(&TF_PesquisaGlobal5Report::B_LocalizaClick));
    connect(Bar, &SearchBar::searchRequested, this, guarded(&TF_PesquisaGlobal5Report::B_LocalizaClick));
    // Uses clicked, not toggled: setChecked in startShowing emits no clicked signal, so resetting
    // the boxes does not start a search.
    connect(chkAtivos, &QCheckBox::clicked, this, guarded(&TF_PesquisaGlobal5Report::B_LocalizaClick));
    connect(chkInativos, &QCheckBox::clicked, this, guarded(&TF_PesquisaGlobal5Report::B_LocalizaClick));
    connect(b_SelecionarTodos, &QPushButton::clicked, this, guarded(&TF_PesquisaGlobal5Report::b_SelecionarTodosClick));
    connect(b_DesmarcarTodos, &QPushButton::clicked, this, guarded(&TF_PesquisaGlobal5Report::b_DesmarcarTodosClick));
    connect(b_InverterSelecao, &QPushButton::clicked, this, guarded(&TF_PesquisaGlobal5Report::b_InverterSelecaoClick));
    // An empty word disables just the button; F3 and the two check boxes still call
    // B_LocalizaClick.
    connect(Bar->Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    connect(Grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { platform::guarded([&] { GridDblClick(index.row()); }); });

    // The dialog's menu: "&Localizar" (F3), "OK" (Enter, the default button), "Cancela" (Esc).
    auto* localizar = new QAction(QStringLiteral("&Localizar"), this);
    localizar->setShortcut(Qt::Key_F3);
    connect(localizar, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5Report::B_LocalizaClick));
    // The text after the tab is displayed as a key hint but binds no key.
    auto* ok = new QAction(QStringLiteral("OK\tEnter"), this);
    connect(ok, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5Report::B_OKClick));
    auto* cancela = new QAction(QStringLiteral("Cancela\tEsc"), this);
    connect(cancela, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5Report::B_CancelaClick));
    addActions({localizar, ok, cancela});
    // Offers the dialog's actions as its right-click menu. Adding them to the dialog is also what
    // makes the F3 shortcut work.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    openModal([this] {
        multiple_ = parametrosPesquisa.utilizaMultiplasSelecao;
        resultField_ = parametrosPesquisa.ResultField.toInt();
        callerSql_ = parametrosPesquisa.Sql;
        pnlMultiplasSelecao->setVisible(multiple_);

        QString active = parametrosPesquisa.nomeCampoAtivo;
        // This is a plain text test, so a condition on INATIVO passes it too; the guess is
        // therefore checked against the real columns below.
        const bool guessed = active.isEmpty() && callerSql_.toUpper().contains(QLatin1String("ATIVO"));
        if (guessed) active = QStringLiteral("ATIVO");

        statement_ = SearchStatement(kWrapper, callerSql_);
        query_.setSql(statement_.text());
        query_.clearParams();
        // Runs before any condition is set, because the returned columns decide the filter, the
        // bindings and the fields offered in Bar.
        std::unique_ptr<sql::Cursor> cursor = openSearch(query_, callerSql_);

        // A copy, since the cursor moves into Model before the names are collected.
        const std::vector<sql::Column> columns = cursor->columns();
        const int activeIndex = active.isEmpty() ? SearchResultModel::kUnbound : columnIndex(columns, active);
        // "ATIVO" found only in the text (a condition, another column's name) is no filter column.
        if (guessed && activeIndex == SearchResultModel::kUnbound) active.clear();
        activeFilter_ = !active.isEmpty();
        // Prefers the spelling the result uses, as a quoted name can be case-sensitive. A name
        // given by the caller but absent from the result is kept as given and still filters.
        activeColumn_ = activeIndex == SearchResultModel::kUnbound ? active : columns[static_cast<size_t>(activeIndex)].name;
        pnlAtivo->setVisible(activeFilter_);

        std::vector<int> bindings(kGridColumns, SearchResultModel::kUnbound);
        // Grid column 0 holds the check mark. With multiple selection the result starts with SEL,
        // so grid column 1 shows result column 1; without it everything shifts by one, so grid
        // column 1 shows result column 0 and grid column 0 gets -1.
        for (int i = 0; i < kGrdAtivo; ++i) bindings[static_cast<size_t>(i)] = multiple_ ? i : i - 1;
        if (activeFilter_) bindings[kGrdAtivo] = activeIndex;
        Model->setBindings(bindings);
        Model->setCheckColumn(multiple_ ? 0 : SearchResultModel::kUnbound);
        Model->setActiveColumn(activeFilter_ ? activeIndex : SearchResultModel::kUnbound);
        Model->setCursor(std::move(cursor));

        QStringList names;
        // The flag and SEL are not offered as search fields. SEL, CODIGO, NOME, ATIVO with both
        // features on leaves CODIGO and NOME, so fitColumns gets 2.
        for (const sql::Column& c : columns) {
            const QString upper = c.name.toUpper();
            if (activeFilter_ && upper == activeColumn_.toUpper()) continue;
            if (multiple_ && upper == QLatin1String("SEL")) continue;
            names << c.name;
        }
        Bar->setColumns(names);
        Grid->fitColumns(static_cast<int>(names.size()));
        Grid->setColumnHidden(kGrdAtivo, true);
        Bar->preselect(parametrosPesquisa.DefaultField.toInt(), parametrosPesquisa.DefaultOperator.toInt());
        chosen_.reset();
    });
    // Nothing means cancelled; an accepted search returns a list, which may be empty.
    return std::exchange(chosen_, std::nullopt);
}

void TF_PesquisaGlobal5Report::closeSearch() {
    query_.close();
    Model->clear();
    parametrosPesquisa.reset();
}

// Selects the word left in the box so that typing replaces it, and goes back to active rows only.
bool TF_PesquisaGlobal5Report::startShowing() {
    Bar->Word_Search->setFocus();
    Bar->Word_Search->selectAll();
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    return true;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    if (activeFilter_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        platform::showInformation(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    // Starts again from the caller's statement, so conditions of an earlier search do not pile up.
    statement_ = SearchStatement(kWrapper, callerSql_);
    BusyCursor busy;
    const TPredicado condicao = Bar->condicao();
    QStringList where{condicao.text};
    // Active alone adds "= 1" and inactive alone "= 0". With both ticked no condition is added, so
    // rows of either state come back. The searched word itself travels as a parameter, not in this
    // text.
    if (activeFilter_) {
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            where << "AND " + quotedColumn(activeColumn_) + " = 1";
        else if (!chkAtivos->isChecked() && chkInativos->isChecked())
            where << "AND " + quotedColumn(activeColumn_) + " = 0";
    }
    statement_.setWhere(where);
    query_.setSql(statement_.text());
    query_.setParam(kSearchParam, condicao.value);
    try {
        Model->setCursor(openSearch(query_, callerSql_));
    } catch (...) {
        // Old rows must not stay on screen as if they answered the failed search.
        Model->clear();
        throw;
    }
    // Must come before the single-hit check, because B_OKClick takes the current row when multiple
    // selection is off.
    Grid->setCurrentRow(0);
    // Counting stops at the second row.
    if (!Model->fetchUntil(2) && Model->rowCount() == 1) B_OKClick();
}

// With multiple selection, a lone row is returned even if unmarked; otherwise the marked rows are,
// in the order markedRows gives them. Without it, the current row is the answer.
void TF_PesquisaGlobal5Report::B_OKClick() {
    QStringList values;
    if (multiple_) {
        // The result column counted after SEL.
        if (!Model->fetchUntil(2) && Model->rowCount() == 1)
            values << Model->text(0, resultField_);
        else
            for (const int r : Model->markedRows()) values << Model->text(r, resultField_);
    } else if (const int row = Grid->currentRow(); row >= 0) {
        // There is no SEL column here, so resultField_ 2 reads column 1, whereas the multiple
        // branch above reads column 2.
        values << Model->text(row, resultField_ - 1);
    }
    // Set even when no row was taken, which lets the caller tell an empty OK from a cancel.
    chosen_ = values;
    done(Accepted);
}

void TF_PesquisaGlobal5Report::B_CancelaClick() { done(Rejected); }

// Esc arrives here through QDialog::reject. An accepted close leaves the parameters for
// closeSearch to reset.
void TF_PesquisaGlobal5Report::done(int result) {
    if (result != Accepted) {
        chosen_.reset();
        parametrosPesquisa.reset();
    }
    QDialog::done(result);
}

// As the three buttons use it, 1 marks every row, 0 unmarks them and -1 inverts the marks.
void TF_PesquisaGlobal5Report::markAll(int how) { Model->markAll(how); }

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { markAll(1); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { markAll(0); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { markAll(-1); }

void TF_PesquisaGlobal5Report::GridDblClick(int row) {
    if (row < 0 || row >= Model->rowCount()) return;
    // With several rows B_OKClick returns the marked ones, so the clicked row has to be marked
    // first; rows marked earlier are returned with it.
    if (multiple_) Model->setMarked(row, true);
    Grid->setCurrentRow(row);
    B_OKClick();
}

}  // namespace dialogs
