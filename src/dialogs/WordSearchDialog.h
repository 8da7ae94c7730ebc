#pragma once
// Word search on any column of a caller's statement, sorting by a clicked column title, one value
// returned. The common part of TF_PesquisaGlobal5 and TF_PesquisaGlobal2.
#include <optional>

#include "dialogs/SearchDialog.h"
#include "dialogs/SearchStatement.h"
#include "dialogs/TParametrosPesquisa.h"
#include "sql/Query.h"

class QPushButton;

namespace dialogs {

class SearchBar;
class SearchGrid;
class SearchResultModel;

struct WordSearchKind {
    QStringList operators;   // in the dialog's order
    QString searchCaption;   // of the search button
    bool autoConfirm;        // a search that finds one row confirms it
};

class WordSearchDialog : public SearchDialog {
    Q_OBJECT
public:
    void B_LocalizaClick();
    void B_OKClick();
    void B_CancelaClick();
    void TitleClick(int gridColumn);
    void GridDblClick(int row);

    QString statementText() const { return query_.sql(); }

    SearchBar* const Bar;
    QPushButton* const B_OK;
    QPushButton* const B_Cancela;
    QPushButton* const B_Localiza;
    SearchResultModel* const Model;
    SearchGrid* const Grid;

protected:
    WordSearchDialog(const WordSearchKind& kind, QWidget* parent);

    // The value of column resultField (1-based) of the chosen row, or nothing on cancel.
    std::optional<QString> run(const QString& statement, int resultField, const QString& orderField,
                               pgStyle style, int defaultOperator, int defaultField);

    void done(int result) override;
    bool startShowing() override;
    void search() override { B_LocalizaClick(); }
    void closeSearch() override;

private:
    void reopen();

    WordSearchKind kind_;
    sql::Query query_;
    SearchStatement statement_;
    QString callerSql_;
    int resultField_ = 1;
    pgStyle style_ = pgWordSearch;
    std::optional<QString> chosen_;
};

}  // namespace dialogs
