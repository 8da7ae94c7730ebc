#pragma once
// The operator's list of the day's boxes (MainTable): the grid's eleven columns, the three
// weights in the plant's weight format and each row painted by the error code of its message.
#include <QAbstractTableModel>
#include <QColor>
#include <optional>
#include <vector>

#include "sql/Driver.h"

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

    explicit ListaCaixas(QObject* parent = nullptr);

    // Takes the rows of an open MainTable; a closed query empties the list.
    void carregar(const sql::Query& mainTable);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The value of a column of a row, by field name.
    sql::Value valor(int row, const QString& campo) const;

private:
    std::vector<int> indices_;  // per column: the query's field index, -1 when missing
    int indiceMensagem_ = -1;
    std::vector<std::vector<sql::Value>> linhas_;
};

}  // namespace station
