#pragma once
// The classic search: the caller prepares query() (its statement takes the parameter :WordSearch)
// and sets ResultField, then calls Open. Kept alive for the whole life of the module; created
// hidden.
#include <QStringList>
#include <memory>
#include <optional>

#include "dialogs/SearchDialog.h"
#include "sql/Cursor.h"
#include "sql/Query.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dialogs {

class SearchGrid;
class SearchResultModel;

class TF_PesquisaGlobal : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // The search's statement and its values, prepared by the caller.
    sql::Query& query() { return query_; }
    int ResultField = 1;  // 1-based column returned by Open
    QString WordSearch;   // text the search box starts with; cleared by Open

    // The value (as text) of column ResultField of the chosen row, or nothing on cancel.
    std::optional<QString> Open();
    // Column n (1-based) of the row chosen by the last Open; empty when there is none.
    QString GetResults(int n) const;

    void B_PesquisarClick();
    void B_OKClick();
    void B_CancelaClick();
    void TitleClick(int column);
    void GridDblClick(int row);

    QLineEdit* const edtPesquisa;
    QRadioButton* const RadioConteudo;
    QRadioButton* const RadioIniciado;
    QRadioButton* const RadioFinalizado;
    QPushButton* const B_Pesquisar;
    QPushButton* const B_OK;
    QPushButton* const B_Cancela;
    SearchResultModel* const Model;
    SearchGrid* const Grid;

protected:
    void done(int result) override;
    bool startShowing() override;
    void search() override { B_PesquisarClick(); }
    void closeSearch() override;

private:
    void showRows(std::unique_ptr<sql::Cursor> cursor);

    sql::Query query_;
    QStringList results_;
    std::optional<QString> chosen_;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

}  // namespace dialogs
