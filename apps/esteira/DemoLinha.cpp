/*
 * Holds what the simulated lines share: the label printer, the turn-taking of the simulated faults
 * and the count of readings sent. A derived line calls falharEstaCaixa before each new box; that
 * goes through ligar, which picks the mode in turn, sets the printer's faults and hands the line's
 * own to the virtual ligarFalhas. Modes have to be chosen before iniciar, as a line may set its
 * simulators up with them there. The functions at the end map a conveyor kind to its line number
 * and its class.
 */
#include "DemoLinha.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "DemoLinhaEsteira.h"
#include "DemoLinhaSerial.h"
#include "simulators/SimAplipack.h"
#include "simulators/SimLabelPrinter.h"
#include "simulators/SimPlc.h"
#include "simulators/SimTorfresma.h"
#include "sql/Connection.h"

namespace esteira {

// Only stores its arguments; the devices come with iniciar. The connection is held by reference
// and must outlive the line.
DemoLinha::DemoLinha(QString tipo, sql::Connection& conexao, bool falhas, QObject* parent)
    : QObject(parent), conexao_(conexao), falhas_(falhas), tipo_(std::move(tipo)) {}

// The printer is null when iniciar was never reached. The label folder is temporary and is deleted
// with this object, so labels have to be read before then.
DemoLinha::~DemoLinha() {
    if (impressora_) impressora_->close();
}

void DemoLinha::iniciarImpressora() {
    if (!etiquetas_.isValid()) throw std::runtime_error("cannot create the demo's label folder");
    impressora_ = std::make_unique<simulators::SimLabelPrinter>(etiquetas_.path());
    if (!impressora_->listen(QHostAddress(QHostAddress::LocalHost), 0))
        throw std::runtime_error(("the demo printer cannot listen: " + impressora_->error()).toStdString());
    // Port 0 lets the system choose a free port, so the address is known only after listen has
    // succeeded, and the update has to follow it.
    conexao_.execute(QStringLiteral("update korva_pcp.parametro_balanca set porta_impressora_1 = :porta "
                                    "where estacao = 'ESTEIRA-DEMO'"),
                     {{QStringLiteral("porta"), QStringLiteral("tcp://") + impressora_->address()}});
}

int DemoLinha::caixasSemEtiqueta(const QStringList& numeros) const {
    QByteArray impresso;
    const QDir pasta(etiquetas_.path());
    for (const QString& nome : pasta.entryList({QStringLiteral("*.prn")}, QDir::Files)) {
        QFile f(pasta.filePath(nome));
        // The line break keeps the end of one file and the start of the next from joining into a
        // number that neither label carries.
        if (f.open(QIODevice::ReadOnly)) impresso += f.readAll() + '\n';
    }
    int sem = 0;
    for (const QString& n : numeros)
        if (!impresso.contains(n.toLatin1())) ++sem;
    return sem;
}

namespace {

template <class Fault>
QStringList nomes(std::span<const simulators::SimFaultName<Fault>> tabela) {
    QStringList n;
    for (const auto& f : tabela) n << QString::fromLatin1(f.name);
    return n;
}

// Every mode of the printer, on every line, but one that is only set before it listens.
const QStringList kModosDaImpressora = [] {
    QStringList modos = nomes(simulators::SimLabelPrinter::faultNames());
    modos.removeAll(QStringLiteral("deaf"));
    return modos;
}();

}  // namespace

QStringList modosDeFalhaDaDemo(const QString& tipo) {
    QStringList modos;
    if (tipo == QLatin1String("aplipack"))
        modos = nomes(simulators::SimAplipack::faultNames());
    else if (tipo == QLatin1String("torfresma"))
        modos = nomes(simulators::SimTorfresma::faultNames());
    else if (tipo == QLatin1String("asuan"))
        modos = nomes(simulators::SimPlc::faultNames());
    else  // the serial line's scale and reader, as the demo line drives them
        modos = {QStringLiteral("damaged"), QStringLiteral("silent"), QStringLiteral("cut"), QStringLiteral("double")};
    return modos + kModosDaImpressora;
}

// Every mode is checked before the list is stored, so a throw leaves the earlier choice in place.
void DemoLinha::definirFalhasSimuladas(const QStringList& modos) {
    const QStringList conhecidos = modosDeFalhaDaDemo(tipo_);
    for (const QString& m : modos)
        if (!conhecidos.contains(m))
            throw std::invalid_argument(("this line's simulators have no fault mode \"" + m +
                                         "\"; known: " + conhecidos.join(QStringLiteral(", ")))
                                            .toStdString());
    falhasSim_ = modos;
}

void DemoLinha::registrarLeituras(const QString& arquivo) {
    registro_.setFileName(arquivo);
    if (!registro_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw std::runtime_error(("cannot write the readings to " + arquivo).toStdString());
}

void DemoLinha::leituraEnviada(qint64 preEtiqueta) {
    ++leituras_;
    if (!registro_.isOpen()) return;
    // Flushed line by line: a run killed midway still says what it sent.
    registro_.write(preEtiqueta > 0 ? QByteArray::number(preEtiqueta) + "\n" : QByteArray("-\n"));
    registro_.flush();
}

bool DemoLinha::falharEstaCaixa() {
    if (falhasSim_.isEmpty()) return false;
    // Boxes 2, 6, 10 and so on go out with a fault, and the box after each switches it off.
    // DemoLinhaEsteira's own failing boxes are 4, 8, 12, so the two kinds do not meet on one box.
    ligar(++caixasNovas_ % 4 == 2);
    return falhando_;
}

QStringList DemoLinha::falhasDaLinha() const {
    QStringList daLinha;
    for (const QString& m : falhasSim_)
        if (!kModosDaImpressora.contains(m)) daLinha << m;
    return daLinha;
}

void DemoLinha::desligarFalhas() { ligar(false); }

void DemoLinha::ligar(bool ligar) {
    // Without this return, a repeated call would use up a turn.
    if (ligar == falhando_) return;
    falhando_ = ligar;
    // One mode a failing box, in turn, so that every mode meets boxes of its own; the modes that
    // stay on are left to the line.
    QStringList emVez;
    for (const QString& m : falhasSim_)
        if (!ficaLigado(m)) emVez << m;
    // With drop, mute and split chosen on the aplipack line, boxes 2, 6 and 10 get them in that
    // order and box 14 gets drop again. The turn advances only when a mode is taken, not on
    // switching off.
    const QString modo = ligar && !emVez.isEmpty() ? emVez[vez_++ % emVez.size()] : QString();
    modo_ = modo;
    simulators::SimLabelPrinter::Faults impressora;
    for (const auto& f : simulators::SimLabelPrinter::faultNames())
        if (modo == QLatin1String(f.name)) impressora.add(f.fault);
    if (impressora_) impressora_->setFaults(impressora);
    QStringList daLinha;
    // When the turn falls to a printer mode, only the modes that stay on are passed: restart and
    // mute on the asuan line give the line just restart.
    for (const QString& m : falhasDaLinha())
        if (ficaLigado(m) || m == modo) daLinha << m;
    ligarFalhas(daLinha, ligar);
}

int linhaDoTipo(const QString& tipo) {
    if (tipo == QLatin1String("aplipack")) return 2;
    if (tipo == QLatin1String("torfresma")) return 3;
    if (tipo == QLatin1String("asuan")) return 4;
    return 1;
}

// An unknown kind is not refused here: it yields a DemoLinhaEsteira, whose iniciar throws.
std::unique_ptr<DemoLinha> criarDemoLinha(const QString& tipo, sql::Connection& conexao, bool falhas) {
    if (tipo == QLatin1String("serial")) return std::make_unique<DemoLinhaSerial>(conexao, falhas);
    return std::make_unique<DemoLinhaEsteira>(tipo, conexao, falhas);
}

}  // namespace esteira
