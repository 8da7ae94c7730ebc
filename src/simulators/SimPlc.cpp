#include "simulators/SimPlc.h"

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <stdexcept>

#include "simulators/SimCaixasDaLinha.h"
#include "simulators/SimPlcEstado.h"
#include "simulators/SimReaderCodes.h"

namespace simulators {

namespace {

bool registroValido(int r) { return r >= 0 && r <= 65535; }

constexpr SimFaultName<SimPlc::Fault> kFaultNames[] = {
    {SimPlc::Fault::RefuseWrite, "refuse-write", "answers every write with a Modbus exception"},
    {SimPlc::Fault::Slow, "slow", "waits before each answer (--slow-delay MS)"},
    {SimPlc::Fault::ReadException, "read-exception", "answers every read with a Modbus exception"},
    {SimPlc::Fault::Restart, "restart",
     "closes every connection and its port, listens again on the same port after a pause,\n"
     "                    registers kept (--restart-every MS, --restart-pause MS)"},
    {SimPlc::Fault::Silent, "silent", "reads the requests and never answers them"},
    {SimPlc::Fault::DataException, "data-exception",
     "answers reads of the second half of the data registers with a Modbus exception,\n"
     "                    the flags still answer (a PLC that fails in the middle of a box)"},
    {SimPlc::Fault::ColdRestart, "cold-restart",
     "as restart, but every register is cleared when it goes down (a PLC that lost its memory)"},
    {SimPlc::Fault::LostAnswer, "lost-answer",
     "applies every other write to each register but never answers it (the client\n"
     "                    times out and tries again)"},
    {SimPlc::Fault::EmptyData, "empty-data",
     "before each queued box, raises the data flag once with the data registers cleared"},
    {SimPlc::Fault::RepeatData, "repeat-data",
     "before each queued box, raises the data flag once with the previous box's string"},
};

}  // namespace

std::span<const SimFaultName<SimPlc::Fault>> SimPlc::faultNames() { return kFaultNames; }

SimPlc::SimPlc() : SimPlc(Tags{}) {}

SimPlc::SimPlc(Tags tags) : estado_(std::make_unique<Estado>(tags)) {
    estado_->aoEvento = &aoEvento;
    estado_->mapa = modbus_mapping_new(0, 0, 65536, 0);
    if (!estado_->mapa) throw std::runtime_error("cannot allocate the PLC's registers");
}

SimPlc::~SimPlc() {
    parar();
    modbus_mapping_free(estado_->mapa);
}

quint16 SimPlc::iniciar(const QString& host, quint16 porta) {
    Estado& e = *estado_;
    const Tags& t = e.tags;
    if (!registroValido(t.pronto) || !registroValido(t.dados) || !registroValido(t.base) ||
        !registroValido(t.base + kRegistrosDados - 1))
        throw std::runtime_error("the PLC's tags lie outside the registers 0..65535");
    std::lock_guard lock(e.controle);
    if (e.laco.joinable()) throw std::runtime_error("the PLC is already serving");
    e.host = host.toStdString();
    if (porta != 0) e.porta = porta;
    std::string erro;
    if (!e.escutar(erro) || ::pipe(e.acordar) != 0) {
        e.fechar();
        throw std::runtime_error(QStringLiteral("cannot listen on %1:%2: %3")
                                     .arg(host)
                                     .arg(porta)
                                     .arg(QString::fromStdString(erro.empty() ? "no descriptor left" : erro))
                                     .toStdString());
    }
    ::fcntl(e.acordar[0], F_SETFL, O_NONBLOCK);
    ::fcntl(e.acordar[1], F_SETFL, O_NONBLOCK);
    const quint16 servida = e.porta;
    e.fim = false;
    e.laco = std::thread([&e] { e.servir(); });
    return servida;
}

void SimPlc::parar() {
    Estado& e = *estado_;
    std::lock_guard lock(e.controle);
    if (!e.laco.joinable()) return;
    e.fim = true;
    e.despertar('x');
    e.laco.join();
    e.fechar();
}

void SimPlc::enfileirar(const QString& caixa) {
    Estado& e = *estado_;
    {
        std::lock_guard lock(e.fila);
        e.caixas.push_back(caixa.left(kRegistrosDados).toLatin1());
    }
    // Wake the server: the station may be waiting already.
    std::lock_guard lock(e.controle);
    if (e.laco.joinable()) e.despertar('q');
}

int SimPlc::registrador(int endereco) const {
    if (!registroValido(endereco)) return 0;
    std::lock_guard lock(estado_->registros);
    return estado_->mapa->tab_registers[endereco];
}

void SimPlc::escrever(int endereco, int valor) {
    if (!registroValido(endereco)) return;
    {
        std::lock_guard lock(estado_->registros);
        estado_->mapa->tab_registers[endereco] = static_cast<uint16_t>(valor);
    }
    std::lock_guard lock(estado_->controle);
    if (estado_->laco.joinable()) estado_->despertar('w');
}

void SimPlc::setFaults(Faults faults) {
    estado_->faults = faults.bits();
    std::lock_guard lock(estado_->controle);
    if (estado_->laco.joinable()) estado_->despertar('f');
}

SimPlc::Faults SimPlc::faults() const { return estado_->ativas(); }

void SimPlc::setFaultTiming(FaultTiming timing) {
    estado_->atrasoMs = timing.slowDelayMs;
    estado_->reinicioCadaMs = timing.restartEveryMs;
    estado_->reinicioPausaMs = timing.restartPauseMs;
}

int SimPlc::respostas() const { return estado_->respostas; }

int SimPlc::tomadasSemLeitura() const { return estado_->tomadasSemLeitura; }

double SimPlc::segundosDeCpu() const {
    std::lock_guard lock(estado_->controle);
    if (!estado_->laco.joinable()) return 0;
    clockid_t relogio{};
    timespec t{};
    if (pthread_getcpuclockid(estado_->laco.native_handle(), &relogio) != 0 || clock_gettime(relogio, &t) != 0)
        return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int SimPlc::entregues() const { return estado_->entregues; }

int SimPlc::pendentes() const {
    std::lock_guard lock(estado_->fila);
    return static_cast<int>(estado_->caixas.size());
}

QString SimPlc::caixa(qint64 produto, qint64 preEtiqueta, int gramas) {
    SimReaderFields campos;
    campos.product = produto;
    campos.preLabel = preEtiqueta;
    campos.pieces = 1;
    return QString::fromLatin1(simReaderCode(campos).left(24)) + "%" + QString::number(gramas) + "g";
}

QStringList simPlcCaixasDaLinha(sql::Connection& conexao, qint64 linha, qsizetype quantidade) {
    QStringList caixas;
    for (const SimCaixa& c : simCaixasDaLinha(conexao, linha)) {
        if (quantidade >= 0 && caixas.size() >= quantidade) break;
        // A product without a gross weight still gets a box a line would carry.
        const int gramas = c.kg > 0 ? static_cast<int>(std::lround(c.kg * 1000)) : 21500;
        caixas << SimPlc::caixa(c.produto, c.preEtiqueta, gramas);
    }
    return caixas;
}
}  // namespace simulators
