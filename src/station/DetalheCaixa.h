#pragma once
// The line under the day's list: the whole message of the box the operator selected, which the
// grid's last column cuts short.
#include <QLabel>

class QTableView;

namespace station {

class DetalheCaixa : public QLabel {
    Q_OBJECT
public:
    // Follows the grid's selection and the rows of its model (a row a box changed shows its new
    // message; a reload, which drops the selection, empties the line). The message is the grid's
    // last column.
    DetalheCaixa(QTableView* grade, QWidget* parent = nullptr);

private:
    void mostrar();

    QTableView* grade_;
};

}  // namespace station
