#pragma once
// A demo line: the devices of one production line of the demo plant, simulated in this process,
// and the network label printer every demo line prints on. The run feeds it one box at a time.
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "simulators/SimLabelPrinter.h"

namespace sql {
class Connection;
}

namespace esteira {

class DemoLinha : public QObject {
public:
    DemoLinha(QString tipo, sql::Connection& conexao, bool falhas, QObject* parent = nullptr);
    ~DemoLinha() override;

    // Makes the devices and points the demo station at them; must run before the station opens
    // them. Throws std::runtime_error.
    virtual void iniciar() = 0;
    // The line brings its next box.
    virtual void proximaCaixa() = 0;
    // The last box again, its faults off: a conveyor brings back a box the station did not
    // answer.
    virtual void repetirCaixa() = 0;
    // One line for the operator: what is simulated.
    virtual QString descricao() const = 0;

    // Fault modes of the line's simulators and of its printer, each on for
    // one box in every four; before iniciar(). Throws std::invalid_argument naming the line's
    // modes for one it has not.
    void definirFalhasSimuladas(const QStringList& modos);
    bool falhasSimuladas() const { return !falhasSim_.isEmpty(); }
    // Appends one line per reading sent to FILE: the pre-label it carries, "-" for none. Throws
    // std::runtime_error.
    void registrarLeituras(const QString& arquivo);
    int leituras() const { return leituras_; }
    // Answers that reached a connection the controller sends no readings on; -1 when the line
    // cannot tell.
    virtual int respostasAoParErrado() const { return -1; }

    QString pastaEtiquetas() const { return etiquetas_.path(); }
    int etiquetasImpressas() const { return impressora_ ? impressora_->labels() : 0; }
    // How many of these box numbers appear in no label the printer stored: good boxes whose
    // label the printer never took.
    int caixasSemEtiqueta(const QStringList& numeros) const;

protected:
    // The label printer, on a free local port, set as the demo station's first printer.
    void iniciarImpressora();
    // Switches the chosen modes of the line's simulators on or off.
    virtual void ligarFalhas(const QStringList& modos, bool ligar) = 0;
    // A mode that stays on whatever the box (ligarFalhas keeps it so): not taken in turn.
    virtual bool ficaLigado(const QString& /*modo*/) const { return false; }
    // The chosen modes of the line's own simulators (the printer's left out).
    QStringList falhasDaLinha() const;
    // Before each new box: whether this one goes out with the faults on (switched as needed).
    bool falharEstaCaixa();
    // The mode in turn on this box; empty when it goes out without one.
    QString modoDestaCaixa() const { return modo_; }
    // The faults off again, for a box sent once more.
    void desligarFalhas();
    // Counts a reading sent; preEtiqueta 0: it carries none.
    void leituraEnviada(qint64 preEtiqueta);

    sql::Connection& conexao_;
    const bool falhas_;

private:
    const QString tipo_;
    void ligar(bool ligar);

    QStringList falhasSim_;
    bool falhando_ = false;
    int caixasNovas_ = 0;
    int vez_ = 0;  // the next mode in turn
    QString modo_;
    int leituras_ = 0;
    QFile registro_;
    QTemporaryDir etiquetas_;
    std::unique_ptr<simulators::SimLabelPrinter> impressora_;
};

// The demo line of a conveyor kind: "serial", "aplipack", "torfresma" or "asuan".
std::unique_ptr<DemoLinha> criarDemoLinha(const QString& tipo, sql::Connection& conexao, bool falhas);
// The fault modes --sim-faults takes on a line of that kind: its simulators' and the printer's.
QStringList modosDeFalhaDaDemo(const QString& tipo);
// The demo plant's line of that kind.
int linhaDoTipo(const QString& tipo);

}  // namespace esteira
