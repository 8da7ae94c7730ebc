#pragma once
// The boxes a simulated controller or PLC sends from a plant database: the line's unused
// pre-labels in their order, each with its product's code and gross weight (kg).
#include <QString>
#include <QtGlobal>
#include <vector>

namespace sql {
class Connection;
}

namespace simulators {

struct SimCaixa {
    qint64 preEtiqueta = 0;
    QString idAlfa;
    qint64 produto = 0;
    double kg = 0;
};
std::vector<SimCaixa> simCaixasDaLinha(sql::Connection& conexao, qint64 linha);

}  // namespace simulators
