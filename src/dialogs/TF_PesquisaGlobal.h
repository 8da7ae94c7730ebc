#pragma once
// The classic search: the caller prepares Query (its statement takes the parameter :WordSearch)
// and sets ResultField, then calls Open. Kept alive for the whole life of the module; created
// hidden.
#include <QDialog>
#include <QStringList>
#include <exception>
#include <optional>

#include "sql/Query.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class SearchGrid;
class SearchResultModel;

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    sql::Query Query;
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
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void firstSearch();
    void showRows();

    QStringList results_;
    std::optional<QString> chosen_;
    std::exception_ptr showError_;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
