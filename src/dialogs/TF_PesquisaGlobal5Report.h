#pragma once
// Word search with an active/inactive filter and multiple selection, configured through
// parametrosPesquisa. Kept alive for the whole life of the module; created hidden.
#include <optional>

#include "dialogs/SearchDialog.h"
#include "dialogs/SearchStatement.h"
#include "dialogs/TParametrosPesquisa.h"
#include "sql/Query.h"

class QCheckBox;
class QPushButton;
class QWidget;

namespace dialogs {

class SearchBar;
class SearchGrid;
class SearchResultModel;

class TF_PesquisaGlobal5Report : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // The chosen values as texts, or nothing when the operator cancels. parametrosPesquisa is
    // reset afterwards, also when an error escapes.
    std::optional<QStringList> Open();

    void B_LocalizaClick();
    void B_OKClick();
    void B_CancelaClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void GridDblClick(int row);

    // The statement of the last search, as run.
    QString statementText() const { return query_.sql(); }

    SearchBar* const Bar;
    QWidget* const pnlAtivo;
    QCheckBox* const chkAtivos;
    QCheckBox* const chkInativos;
    QPushButton* const B_OK;
    QPushButton* const B_Cancela;
    QPushButton* const B_Localiza;
    QPushButton* const B_Tabela;
    QWidget* const pnlMultiplasSelecao;
    QPushButton* const b_SelecionarTodos;
    QPushButton* const b_DesmarcarTodos;
    QPushButton* const b_InverterSelecao;
    SearchResultModel* const Model;
    SearchGrid* const Grid;

protected:
    void done(int result) override;  // FormCloseQuery
    bool startShowing() override;    // FormShow
    void search() override { B_LocalizaClick(); }
    void closeSearch() override;

private:
    static constexpr int kGridColumns = 11;  // check box, nine data columns, grdAtivo
    static constexpr int kGrdAtivo = 10;

    void markAll(int how);  // 1: mark, 0: clear, -1: invert

    sql::Query query_;
    SearchStatement statement_;
    QString callerSql_;
    QString activeColumn_;  // as the result names it
    bool activeFilter_ = false;
    bool multiple_ = false;
    int resultField_ = 1;
    std::optional<QStringList> chosen_;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

}  // namespace dialogs
