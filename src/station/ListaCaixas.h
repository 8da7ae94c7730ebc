#pragma once
// The operator's list of the day's boxes (MainTable): the grid's eleven columns, the three
// weights in the plant's weight format and each row painted by the error code of its message.
// A day's rows come in batches as the grid asks for them, each batch a short statement of the rows
// older than the last one held (nothing stays open on the session), and after each box only the
// newest rows are read again and put on top, so the grid keeps its place and selection.
#include <QAbstractTableModel>
#include <QColor>
#include <QSet>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "sql/Driver.h"

class QTableView;

namespace sql {
class Query;
}

namespace station {

// Swatch colours of the legend (pnERROR_9999, pnERROR_0005).
inline const QColor kCorErroGeral(255, 117, 117);
inline const QColor kCorCaixaUtilizada(255, 255, 128);
// How the grid shows the three weights.
inline const QString kMascaraPeso = QStringLiteral(",0.000;-,0.000");

// The background of a row whose message is mensagem; none for a message without a code.
std::optional<QColor> CorDaMensagem(const QString& mensagem);

class ListaCaixas : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString titulo;
        QString campo;
        bool peso;
    };
    static const std::vector<Coluna>& colunas();
    static constexpr int kLote = 100;  // rows read at a time: a few screenfuls
    // Reads up to kLote of the day's rows older than the record id abaixoDe (the newest when it
    // is null), newest first. Throws sql::Error.
    using LerLote = std::function<sql::ResultSet(const sql::Value& abaixoDe)>;

    explicit ListaCaixas(QObject* parent = nullptr);

    // Takes every row of an open MainTable; a closed query empties the list.
    void carregar(const sql::Query& mainTable);
    // Takes the first batch now and the rest as the grid asks (fetchMore); an empty function
    // empties the list. Throws sql::Error.
    void carregar(LerLote lerLote);
    // The day's rows from desdeId() upward, newest first, read again after a box: rows the list
    // holds take their new values, newer ones go on top. Throws sql::Error when the columns are
    // not the list's.
    void acrescentar(const sql::ResultSet& linhas);
    // Where the next read after a box starts: the oldest of the rows the last read brought in
    // (a box taken back after its label failed changes its own row, which came in then); the
    // newest row held when none came in yet; none when nothing was ever loaded.
    std::optional<double> desdeId() const;
    bool carregada() const { return !campos_.empty(); }
    // True once every row of the day is held.
    bool todasLidas() const { return !lerLote_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The value of a field of a row, by name (any column of the statement).
    sql::Value valor(int row, const QString& campo) const;

private:
    void definirColunas(const std::vector<sql::Column>& campos);
    void lerProximoLote();
    double idDa(const std::vector<sql::Value>& linha) const;
    // Position of id in the list (newest first): the row holding it, or where it would go.
    size_t posicaoDe(double id) const;
    // The row as the list keeps it: the texts that repeat from box to box share one copy.
    std::vector<sql::Value> guardada(std::vector<sql::Value> linha);

    std::vector<sql::Column> campos_;  // the query's columns; empty until loaded
    std::vector<int> indices_;         // per grid column: the query's field index, -1 when missing
    int indiceMensagem_ = -1;
    int indiceId_ = -1;
    std::vector<int> indicesRepetidos_;  // the message and the product's description
    QSet<QString> textos_;               // their texts, one copy each, for the rows held
    std::deque<std::vector<sql::Value>> linhas_;
    LerLote lerLote_;  // empty once every row is read
    std::optional<double> desde_;
};

// Keeps the rows the operator looks at in view when rows are inserted above them; at the top of
// the list the new rows show.
void ManterPosicaoNaInsercao(QTableView* grade);

}  // namespace station
