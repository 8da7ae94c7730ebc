#pragma once
// What the journal says of the boxes of a headless run, read as it grows.
#include <QString>
#include <map>

namespace sql {
class Connection;
}

namespace esteira {

struct ResumoCaixas {
    int caixas = 0;
    int boas = 0;
    std::map<QString, int> falhas;  // "ERROR_0005" -> boxes
    int paradasPlc = 0;             // rows of a PLC outage, counted in caixas: no box behind them
    QString json(double msPorCaixa) const;
};

// The journal rows written after row `desde`, one per box. Each call reads only the rows written
// since the previous one.
class DiarioDaExecucao {
public:
    explicit DiarioDaExecucao(double desde = 0) : ultimo_(desde) {}
    ResumoCaixas ler(sql::Connection& c);

private:
    double ultimo_;
    int gravadas_ = 0;
    int paradasPlc_ = 0;
    std::map<QString, int> falhas_;
};

}  // namespace esteira
