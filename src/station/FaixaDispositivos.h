#pragma once
// The health strip: one light per device of the running line, its state and the time of its last
// change, and on hover its last error. It shows what the sources report; it asks nothing itself.
#include <QDateTime>
#include <QFrame>
#include <map>
#include <vector>

#include "station/SaudeDispositivos.h"

class QLabel;
class QHBoxLayout;

namespace station {

class FaixaDispositivos : public QFrame {
    Q_OBJECT
public:
    explicit FaixaDispositivos(QWidget* parent = nullptr);

    // The devices of the line that starts, all waiting.
    void iniciar(const std::vector<Dispositivo>& dispositivos);
    // A device's new state; detalhe is what went wrong when it failed or reconnects, and for a
    // connected device what the operator should know of it, shown beside its state. A device the
    // line did not list joins the strip.
    void informar(Dispositivo d, EstadoDispositivo e, const QString& detalhe = {});

    struct Luz {
        EstadoDispositivo estado = EstadoDispositivo::Aguardando;
        QDateTime quando;
        QString ultimoErro;
        QString observacao;  // of the connected state
        QLabel* rotulo = nullptr;
    };
    const Luz* luz(Dispositivo d) const;

private:
    void pintar(Dispositivo d, const Luz& l);

    QHBoxLayout* layout_;
    std::map<Dispositivo, Luz> luzes_;
};

}  // namespace station
