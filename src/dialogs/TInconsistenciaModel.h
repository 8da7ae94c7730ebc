#pragma once
// The inconsistency grid's view of Q_Inconsistencia: fixed columns by field name, read only.
#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace sql {
class Query;
}

namespace dialogs {

class TInconsistenciaModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString titulo;
        QString campo;
    };

    TInconsistenciaModel(const sql::Query& query, std::vector<Coluna> colunas, QObject* parent = nullptr);

    // After the query was reopened.
    void recarregar();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const sql::Query& query_;
    std::vector<Coluna> colunas_;
    std::vector<int> indices_;  // field index per column, -1 when the query lacks it
};

}  // namespace dialogs
