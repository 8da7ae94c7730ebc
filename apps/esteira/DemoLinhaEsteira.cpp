#include "DemoLinhaEsteira.h"

#include <QTcpServer>
#include <stdexcept>

#include "DemoTurno.h"
#include "simulators/SimPlc.h"
#include "simulators/SimTorfresma.h"
#include "sql/Connection.h"

namespace esteira {

using namespace simulators;

namespace {

// A controller or PLC that restarts does so on its own clock for the whole run.
bool ehDeRelogio(const QString& modo) {
    return modo == QLatin1String("restart") || modo == QLatin1String("cold-restart");
}

quint16 portaLivre() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost)) throw std::runtime_error("no free local port for the demo line");
    return s.serverPort();
}

}  // namespace

DemoLinhaEsteira::DemoLinhaEsteira(const QString& tipo, sql::Connection& conexao, bool falhas, QObject* parent)
    : DemoLinha(tipo, conexao, falhas, parent), tipo_(tipo) {}

DemoLinhaEsteira::~DemoLinhaEsteira() {
    if (torfresma_) torfresma_->fechar();
    if (plc_) plc_->parar();
}

void DemoLinhaEsteira::iniciar() {
    iniciarImpressora();
    const int linha = linhaDoTipo(tipo_);
    prepararTurno(conexao_, linha);
    caixas_ = simCaixasDaLinha(conexao_, linha);
    const auto apontarLinha = [&](quint16 porta) {
        conexao_.execute(QStringLiteral("update korva_pcp.linha_producao set host_automatizacao = '127.0.0.1', "
                                        "port_automatizacao = :porta where id_linha_producao = :linha"),
                         {{QStringLiteral("porta"), porta}, {QStringLiteral("linha"), linha}});
    };
    if (tipo_ == QLatin1String("aplipack")) {
        aplipack_ = std::make_unique<SimAplipack>();
        porta_ = aplipack_->iniciar(QHostAddress(QHostAddress::LocalHost), 0);
        ligarFalhas(falhasDaLinha(), false);
        connect(aplipack_.get(), &SimAplipack::conectou, this, &DemoLinhaEsteira::entregar);
        apontarLinha(porta_);
    } else if (tipo_ == QLatin1String("torfresma")) {
        porta_ = portaLivre();
        apontarLinha(porta_);
        torfresma_ = std::make_unique<SimTorfresma>();
        connect(torfresma_.get(), &SimTorfresma::conectou, this, &DemoLinhaEsteira::entregar);
        connect(torfresma_.get(), &SimTorfresma::evento, this, [this](const QString& texto) {
            if (texto.startsWith(QLatin1String("idle connection got"))) ++respostasAoOcioso_;
        });
        // The second connection is made as the first one connects.
        ligarFalhas(falhasDaLinha(), false);
        // It keeps trying until the station listens.
        torfresma_->conectar(QStringLiteral("127.0.0.1"), porta_);
    } else if (tipo_ == QLatin1String("asuan")) {
        plc_ = std::make_unique<SimPlc>();
        // Restarts often enough to hit boxes in a short run.
        plc_->setFaultTiming({.slowDelayMs = 300, .restartEveryMs = 4000, .restartPauseMs = 500});
        porta_ = plc_->iniciar(QStringLiteral("127.0.0.1"), 0);
        ligarFalhas(falhasDaLinha(), false);
        conexao_.execute(QStringLiteral("update korva_pcp.parametro_balanca set plc_tag_server = :servidor "
                                        "where estacao = 'ESTEIRA-DEMO'"),
                         {{QStringLiteral("servidor"), QStringLiteral("127.0.0.1:") + QString::number(porta_)}});
    } else {
        throw std::runtime_error(("unknown conveyor kind " + tipo_).toStdString());
    }
}

QString DemoLinhaEsteira::descricao() const {
    const QString quem = tipo_ == QLatin1String("aplipack")    ? QStringLiteral("Aplipack controller on")
                         : tipo_ == QLatin1String("torfresma") ? QStringLiteral("Torfresma controller connecting to")
                                                               : QStringLiteral("PLC (Modbus) on");
    return QStringLiteral("demo line: %1 127.0.0.1:%2, printer storing labels in %3")
        .arg(quem)
        .arg(porta_)
        .arg(pastaEtiquetas());
}

// falha: 0 for a good box, else which of the line's faults (1, 2, ...).
QString DemoLinhaEsteira::mensagem(const SimCaixa& c, int falha) const {
    if (tipo_ == QLatin1String("aplipack")) {
        if (falha % 2 == 1) return QStringLiteral("NO LEIDO");
        if (falha) return SimAplipack::mensagem(QStringLiteral("9999999"), c.produto, 1, c.kg);
        return SimAplipack::mensagem(c.idAlfa, c.produto, 1, c.kg);
    }
    if (tipo_ == QLatin1String("torfresma")) {
        if (falha) return QStringLiteral("ERRO%1").arg((falha - 1) % 4 + 1);
        return SimTorfresma::leitura(c.produto, c.preEtiqueta, 1, c.kg);
    }
    QString caixa = SimPlc::caixa(c.produto, falha % 2 == 0 && falha ? 9999999 : c.preEtiqueta,
                                  static_cast<int>(c.kg * 1000));
    if (falha % 2 == 1) caixa.replace(22, 2, QStringLiteral("00"));  // no pieces
    return caixa;
}

// The faults of a box, plus those that act on their own clock or on connecting, which stay on.
bool DemoLinhaEsteira::ficaLigado(const QString& modo) const {
    return ehDeRelogio(modo) || modo == QLatin1String("twice");
}

void DemoLinhaEsteira::ligarFalhas(const QStringList& modos, bool ligar) {
    QStringList ativos;
    for (const QString& m : modos)
        if (ligar || ficaLigado(m)) ativos << m;
    if (aplipack_) aplipack_->setFaults(simParseFaults(ativos, SimAplipack::faultNames()));
    if (torfresma_) torfresma_->setFaults(simParseFaults(ativos, SimTorfresma::faultNames()));
    if (plc_) plc_->setFaults(simParseFaults(ativos, SimPlc::faultNames()));
}

int DemoLinhaEsteira::respostasAoParErrado() const { return torfresma_ ? respostasAoOcioso_ : -1; }

void DemoLinhaEsteira::proximaCaixa() {
    if (proxima_ >= caixas_.size()) return;
    const bool falha = falhas_ && ++enviadas_ % 4 == 0;
    falharEstaCaixa();
    const SimCaixa caixa = caixas_[proxima_];
    if (!falha) ++proxima_;
    ultima_ = mensagem(caixa, falha ? enviadas_ / 4 : 0);
    // A demo fault's box names no pre-label of the line, nor does a reading whose numbers the
    // controller garbles.
    ultimaPreEtiqueta_ = falha || modoDestaCaixa() == QLatin1String("garbage") ? 0 : caixa.preEtiqueta;
    enviar(ultima_, ultimaPreEtiqueta_);
}

void DemoLinhaEsteira::repetirCaixa() {
    if (ultima_.isEmpty()) return;
    desligarFalhas();
    // A box still queued on the PLC, or on its tags for the station to take, is slow, not lost:
    // sending it again would put it on the line twice.
    if (plc_ && (plc_->pendentes() > 0 || plc_->registrador(SimPlc::Tags{}.dados) != 0)) return;
    enviar(ultima_, ultimaPreEtiqueta_);
}

void DemoLinhaEsteira::enviar(const QString& mensagem, qint64 preEtiqueta) {
    pendentes_ << mensagem;
    leituraEnviada(preEtiqueta);
    entregar();
}

void DemoLinhaEsteira::entregar() {
    if (plc_) {
        for (const QString& m : pendentes_) plc_->enfileirar(m);
        pendentes_.clear();
        return;
    }
    const bool conectado = aplipack_ ? aplipack_->conectado() : torfresma_ && torfresma_->conectado();
    if (!conectado) return;
    for (const QString& m : pendentes_) aplipack_ ? aplipack_->enviar(m) : torfresma_->enviar(m);
    pendentes_.clear();
}

}  // namespace esteira
