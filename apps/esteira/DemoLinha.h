#pragma once
// A demo line: the devices of one production line of the demo plant, simulated in this process,
// and the network label printer every demo line prints on. The run feeds it one box at a time.
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "simulators/SimLabelPrinter.h"

namespace sql {
class Connection;
}

namespace esteira {

class DemoLinha : public QObject {
public:
    DemoLinha(sql::Connection& conexao, bool falhas, QObject* parent = nullptr);
    ~DemoLinha() override;

    // Makes the devices and points the demo station at them; must run before the station opens
    // them. Throws std::runtime_error.
    virtual void iniciar() = 0;
    // The line brings its next box.
    virtual void proximaCaixa() = 0;
    // One line for the operator: what is simulated.
    virtual QString descricao() const = 0;

    QString pastaEtiquetas() const { return etiquetas_.path(); }
    int etiquetasImpressas() const { return impressora_ ? impressora_->labels() : 0; }

protected:
    // The label printer, on a free local port, set as the demo station's first printer.
    void iniciarImpressora();

    sql::Connection& conexao_;
    const bool falhas_;

private:
    QTemporaryDir etiquetas_;
    std::unique_ptr<simulators::SimLabelPrinter> impressora_;
};

// The demo line of a conveyor kind: "serial", "aplipack", "torfresma" or "asuan".
std::unique_ptr<DemoLinha> criarDemoLinha(const QString& tipo, sql::Connection& conexao, bool falhas);
// The demo plant's line of that kind.
int linhaDoTipo(const QString& tipo);

}  // namespace esteira
