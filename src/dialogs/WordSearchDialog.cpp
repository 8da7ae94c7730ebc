#include "dialogs/WordSearchDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/BusyCursor.h"
#include "dialogs/SearchCursor.h"
#include "dialogs/SearchBar.h"
#include "dialogs/SearchGrid.h"
#include "dialogs/SearchResultModel.h"
#include "platform/Exceptions.h"

namespace dialogs {

namespace {

const QString kWrapper = QStringLiteral(":/dialogs/pesquisa_envelope.sql");

bool isRowId(const QString& name) { return name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0; }

}  // namespace

WordSearchDialog::WordSearchDialog(const WordSearchKind& kind, QWidget* parent)
    : SearchDialog(parent),
      Bar(new SearchBar(kind.operators, this)),
      B_OK(button("B_OK", QStringLiteral("&OK"), this)),
      B_Cancela(button("B_Cancela", QStringLiteral("&Cancela"), this)),
      B_Localiza(button("B_Localiza", kind.searchCaption, this, QStringLiteral("Localiza um registro"))),
      Model(new SearchResultModel(this)),
      Grid(new SearchGrid(Model, this)),
      kind_(kind) {
    setWindowTitle(QStringLiteral("Pesquisa"));
    B_OK->setDefault(true);  // Enter, also in the grid, confirms
    B_Localiza->setEnabled(false);
    auto* tools = new QHBoxLayout;
    tools->addWidget(B_OK);
    tools->addWidget(B_Cancela);
    tools->addWidget(B_Localiza);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(Bar);
    layout->addWidget(Grid, 1);
    resize(760, 460);

    auto guarded = [this](void (WordSearchDialog::*handler)()) {
        return [this, handler] { platform::guarded([&] { (this->*handler)(); }); };
    };
    connect(B_OK, &QPushButton::clicked, this, guarded(&WordSearchDialog::B_OKClick));
    connect(B_Cancela, &QPushButton::clicked, this, guarded(&WordSearchDialog::B_CancelaClick));
    connect(B_Localiza, &QPushButton::clicked, this, guarded(&WordSearchDialog::B_LocalizaClick));
    connect(Bar, &SearchBar::searchRequested, this, guarded(&WordSearchDialog::B_LocalizaClick));
    connect(Bar->Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    connect(Grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { platform::guarded([&] { GridDblClick(index.row()); }); });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { platform::guarded([&] { TitleClick(section); }); });

    auto* localizar = new QAction(QString(kind.searchCaption), this);
    localizar->setShortcut(Qt::Key_F3);
    connect(localizar, &QAction::triggered, this, guarded(&WordSearchDialog::B_LocalizaClick));
    auto* ok = new QAction(QStringLiteral("OK\tEnter"), this);
    connect(ok, &QAction::triggered, this, guarded(&WordSearchDialog::B_OKClick));
    auto* cancela = new QAction(QStringLiteral("Cancela\tEsc"), this);
    connect(cancela, &QAction::triggered, this, guarded(&WordSearchDialog::B_CancelaClick));
    addActions({localizar, ok, cancela});
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

std::optional<QString> WordSearchDialog::run(const QString& statement, int resultField,
                                             const QString& orderField, pgStyle style,
                                             int defaultOperator, int defaultField) {
    openModal([&] {
        resultField_ = resultField;
        style_ = style;
        statement_ = SearchStatement(kWrapper, statement);
        if (!orderField.isEmpty()) statement_.setOrderBy({"ORDER BY " + quotedColumn(orderField)});
        callerSql_ = statement;
        query_.setSql(statement_.text());
        query_.clearParams();
        std::unique_ptr<sql::Cursor> cursor = openSearch(query_, callerSql_);

        const std::vector<sql::Column> columns = cursor->columns();
        std::vector<int> bindings;
        QStringList names;
        for (size_t i = 0; i < columns.size(); ++i) {
            // ROWID is never searched and never shown.
            bindings.push_back(isRowId(columns[i].name) ? SearchResultModel::kUnbound : static_cast<int>(i));
            if (!isRowId(columns[i].name)) names << columns[i].name;
        }
        Model->setBindings(bindings);
        Model->setCursor(std::move(cursor));
        Grid->setCurrentRow(0);
        Bar->setColumns(names);
        Grid->fitColumns(static_cast<int>(names.size()));
        Bar->preselect(defaultField, defaultOperator);
        Bar->setVisible(style_ == pgWordSearch);
        B_Localiza->setVisible(style_ == pgWordSearch);
        chosen_.reset();
    });
    return std::exchange(chosen_, std::nullopt);
}

void WordSearchDialog::closeSearch() {
    query_.close();
    Model->clear();
}

bool WordSearchDialog::startShowing() {
    if (style_ != pgWordSearch) {
        Grid->setFocus();
        return false;
    }
    Bar->Word_Search->setFocus();
    Bar->Word_Search->selectAll();
    return true;
}

void WordSearchDialog::reopen() {
    BusyCursor busy;
    try {
        Model->setCursor(openSearch(query_, callerSql_));
    } catch (...) {
        Model->clear();
        throw;
    }
    Grid->setCurrentRow(0);
}

void WordSearchDialog::B_LocalizaClick() {
    const TPredicado condicao = Bar->condicao();
    statement_.setWhere({condicao.text});
    query_.setSql(statement_.text());
    query_.setParam(kSearchParam, condicao.value);
    reopen();
    // Counting stops at the second row.
    if (kind_.autoConfirm && !Model->fetchUntil(2) && Model->rowCount() == 1) B_OKClick();
}

void WordSearchDialog::TitleClick(int gridColumn) {
    const int column = Model->binding(gridColumn);
    if (column == SearchResultModel::kUnbound) return;
    statement_.setOrderBy({"ORDER BY " + quotedColumn(Model->result().columns[static_cast<size_t>(column)].name)});
    query_.setSql(statement_.text());  // the search value stays bound
    reopen();
}

void WordSearchDialog::B_OKClick() {
    const int row = Grid->currentRow();
    if (row >= 0)
        chosen_ = Model->text(row, resultField_ - 1);
    else
        chosen_.reset();  // nothing to choose: the caller gets null, as on cancel
    done(Accepted);
}

void WordSearchDialog::B_CancelaClick() { done(Rejected); }

void WordSearchDialog::done(int result) {
    if (result != Accepted) chosen_.reset();
    QDialog::done(result);
}

void WordSearchDialog::GridDblClick(int row) {
    if (row < 0 || row >= Model->rowCount()) return;
    Grid->setCurrentRow(row);
    B_OKClick();
}

}  // namespace dialogs
