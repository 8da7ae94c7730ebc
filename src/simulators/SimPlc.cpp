#include "simulators/SimPlc.h"

#include <modbus.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "simulators/SimCaixasDaLinha.h"
#include "simulators/SimLineOutput.h"
#include "simulators/SimReaderCodes.h"
#include "sql/Connection.h"

namespace simulators {

namespace {

QString enderecoPar(const sockaddr_storage& a) {
    char texto[INET6_ADDRSTRLEN] = "?";
    quint16 porta = 0;
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        inet_ntop(AF_INET, &v4.sin_addr, texto, sizeof texto);
        porta = ntohs(v4.sin_port);
        return QStringLiteral("%1:%2").arg(QLatin1String(texto)).arg(porta);
    }
    if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &v6.sin6_addr, texto, sizeof texto);
        porta = ntohs(v6.sin6_port);
    }
    return QStringLiteral("[%1]:%2").arg(QLatin1String(texto)).arg(porta);
}

bool registroValido(int r) { return r >= 0 && r <= 65535; }

using Clock = std::chrono::steady_clock;

constexpr SimFaultName<SimPlc::Fault> kFaultNames[] = {
    {SimPlc::Fault::RefuseWrite, "refuse-write", "answers every write with a Modbus exception"},
    {SimPlc::Fault::Slow, "slow", "waits before each answer (--slow-delay MS)"},
    {SimPlc::Fault::ReadException, "read-exception", "answers every read with a Modbus exception"},
    {SimPlc::Fault::Restart, "restart",
     "closes every connection and its port, listens again on the same port after a pause,\n"
     "                    registers kept (--restart-every MS, --restart-pause MS)"},
    {SimPlc::Fault::Silent, "silent", "reads the requests and never answers them"},
};

bool ehEscrita(int funcao) {
    return funcao == MODBUS_FC_WRITE_SINGLE_COIL || funcao == MODBUS_FC_WRITE_SINGLE_REGISTER ||
           funcao == MODBUS_FC_WRITE_MULTIPLE_COILS || funcao == MODBUS_FC_WRITE_MULTIPLE_REGISTERS ||
           funcao == MODBUS_FC_MASK_WRITE_REGISTER || funcao == MODBUS_FC_WRITE_AND_READ_REGISTERS;
}

bool ehLeitura(int funcao) {
    return funcao == MODBUS_FC_READ_COILS || funcao == MODBUS_FC_READ_DISCRETE_INPUTS ||
           funcao == MODBUS_FC_READ_HOLDING_REGISTERS || funcao == MODBUS_FC_READ_INPUT_REGISTERS;
}

quint16 portaLocal(int socket) {
    sockaddr_storage endereco{};
    socklen_t tamanho = sizeof endereco;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    return endereco.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(endereco).sin6_port)
                                          : ntohs(reinterpret_cast<sockaddr_in&>(endereco).sin_port);
}

}  // namespace

std::span<const SimFaultName<SimPlc::Fault>> SimPlc::faultNames() { return kFaultNames; }

struct SimPlc::Estado {
    explicit Estado(Tags t) : tags(t) {}

    const Tags tags;
    std::function<void(const QString&)>* aoEvento = nullptr;

    mutable std::mutex fila;  // the queue
    std::deque<QByteArray> caixas;
    std::atomic<int> entregues{0};
    std::atomic<int> respostas{0};

    std::atomic<std::uint32_t> faults{0};
    std::atomic<int> atrasoMs{1000};
    std::atomic<int> reinicioCadaMs{10000};
    std::atomic<int> reinicioPausaMs{1000};

    std::mutex controle;  // iniciar/parar
    std::string host;     // what iniciar() was given, to listen again after a restart
    quint16 porta = 0;    // the port served, kept across parar()
    modbus_t* ctx = nullptr;                // the server thread's while it runs
    mutable std::mutex registros;           // the map, shared with registro()/escrever()
    modbus_mapping_t* mapa = nullptr;
    int escuta = -1;
    int acordar[2] = {-1, -1};  // self-pipe: a box queued, a fault switched, or the end
    std::atomic<bool> fim{false};
    std::thread laco;

    // What the server thread last saw of the flags, to report their changes.
    int prontoVisto = 0;
    int dadosVisto = 0;

    using Eventos = std::vector<QString>;

    void evento(const QString& texto) {
        if (aoEvento && *aoEvento) (*aoEvento)(texto);
    }
    void emitir(const Eventos& eventos) {
        for (const QString& e : eventos) evento(e);
    }
    SimPlc::Faults ativas() const { return SimPlc::Faults::fromBits(faults.load()); }
    void despertar(char motivo) { (void)!::write(acordar[1], &motivo, 1); }

    uint16_t& reg(int endereco) { return mapa->tab_registers[endereco]; }

    // With `registros` held.
    void observarFlags(Eventos& eventos) {
        const int pronto = reg(tags.pronto);
        const int dados = reg(tags.dados);
        if (pronto != prontoVisto) eventos.push_back(QStringLiteral("pronto %1").arg(pronto));
        if (dados != dadosVisto) eventos.push_back(QStringLiteral("dados %1").arg(dados));
        prontoVisto = pronto;
        dadosVisto = dados;
    }

    // The PLC's side, with `registros` held: a waiting station and a clear data flag take the
    // next box, data first.
    void entregar(Eventos& eventos) {
        if (reg(tags.pronto) != 1 || reg(tags.dados) != 0) return;
        QByteArray caixa;
        {
            std::lock_guard lock(fila);
            if (caixas.empty()) return;
            caixa = caixas.front();
            caixas.pop_front();
        }
        for (int i = 0; i < kRegistrosDados; ++i)
            reg(tags.base + i) = i < caixa.size() ? static_cast<unsigned char>(caixa[i]) : 0;
        reg(tags.dados) = 1;
        const int n = ++entregues;
        eventos.push_back(QStringLiteral("box %1: %2").arg(n).arg(simVisible(caixa)));
        observarFlags(eventos);
    }

    void entregarAgora() {
        Eventos eventos;
        {
            std::lock_guard lock(registros);
            entregar(eventos);
        }
        emitir(eventos);
    }

    // Blocks on the wake pipe for ms; false when the end came first.
    bool esperar(int ms) {
        const auto ate = Clock::now() + std::chrono::milliseconds(ms);
        while (!fim) {
            const auto resta = std::chrono::duration_cast<std::chrono::microseconds>(ate - Clock::now());
            if (resta.count() <= 0) return true;
            fd_set leitura;
            FD_ZERO(&leitura);
            FD_SET(acordar[0], &leitura);
            timeval prazo{static_cast<time_t>(resta.count() / 1000000), static_cast<suseconds_t>(resta.count() % 1000000)};
            if (select(acordar[0] + 1, &leitura, nullptr, nullptr, &prazo) > 0) esvaziarPipe();
        }
        return false;
    }

    void esvaziarPipe() {
        char lixo[64];
        while (::read(acordar[0], lixo, sizeof lixo) > 0) {
        }
    }

    void responder(const uint8_t* pedido, int n) {
        const SimPlc::Faults f = ativas();
        if (f.has(Fault::Silent)) return;
        if (f.has(Fault::Slow) && !esperar(atrasoMs)) return;
        const int funcao = pedido[modbus_get_header_length(ctx)];
        if ((f.has(Fault::RefuseWrite) && ehEscrita(funcao)) || (f.has(Fault::ReadException) && ehLeitura(funcao))) {
            modbus_reply_exception(ctx, pedido, MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
            ++respostas;
            evento(QStringLiteral("exception to function %1").arg(funcao));
            return;
        }
        Eventos eventos;
        {
            std::lock_guard lock(registros);
            modbus_reply(ctx, pedido, n, mapa);
            observarFlags(eventos);
            entregar(eventos);
        }
        ++respostas;
        emitir(eventos);
    }

    // A new context and listening socket on `porta`; false (and why, in `erro`) when it fails.
    bool escutar(std::string& erro) {
        const std::string servico = std::to_string(porta);
        modbus_t* novo = modbus_new_tcp_pi(host.empty() ? nullptr : host.c_str(), servico.c_str());
        if (!novo) {
            erro = "cannot make a Modbus TCP server";
            return false;
        }
        const int s = modbus_tcp_pi_listen(novo, 4);
        if (s < 0 || s >= FD_SETSIZE) {
            erro = s < 0 ? modbus_strerror(errno) : "no descriptor left";
            if (s >= 0) ::close(s);
            modbus_free(novo);
            return false;
        }
        if (ctx) modbus_free(ctx);
        ctx = novo;
        escuta = s;
        porta = portaLocal(s);
        return true;
    }

    // The Restart fault: every connection and the listening socket go, and come back after the
    // pause on the same port.
    void reiniciar(std::map<int, QString>& clientes) {
        evento(QStringLiteral("restarting: %1 connection(s) closed").arg(clientes.size()));
        for (const auto& [s, par] : clientes) ::close(s);
        clientes.clear();
        ::close(escuta);
        escuta = -1;
        while (esperar(reinicioPausaMs)) {
            std::string erro;
            if (escutar(erro)) {
                evento(QStringLiteral("listening again on port %1").arg(porta));
                return;
            }
            evento(QStringLiteral("cannot listen again on port %1: %2").arg(porta).arg(QString::fromStdString(erro)));
        }
    }

    void servir() {
        std::map<int, QString> clientes;  // socket -> peer
        std::vector<uint8_t> pedido(MODBUS_TCP_MAX_ADU_LENGTH);
        // The next restart, while the Restart fault is on.
        bool reiniciando = false;
        Clock::time_point proximoReinicio;
        while (!fim) {
            if (!ativas().has(Fault::Restart)) {
                reiniciando = false;
            } else if (!reiniciando) {
                reiniciando = true;
                proximoReinicio = Clock::now() + std::chrono::milliseconds(reinicioCadaMs);
            }
            fd_set leitura;
            FD_ZERO(&leitura);
            FD_SET(acordar[0], &leitura);
            FD_SET(escuta, &leitura);
            int maior = std::max(acordar[0], escuta);
            for (const auto& [s, par] : clientes) {
                FD_SET(s, &leitura);
                maior = std::max(maior, s);
            }
            timeval prazo{};
            timeval* limite = nullptr;
            if (reiniciando) {
                const auto resta = std::max<std::int64_t>(
                    0, std::chrono::duration_cast<std::chrono::microseconds>(proximoReinicio - Clock::now()).count());
                prazo = {static_cast<time_t>(resta / 1000000), static_cast<suseconds_t>(resta % 1000000)};
                limite = &prazo;
            }
            const int prontos = select(maior + 1, &leitura, nullptr, nullptr, limite);
            if (prontos < 0) {
                if (errno == EINTR) continue;
                evento(QStringLiteral("select failed: %1").arg(QString::fromLocal8Bit(strerror(errno))));
                break;
            }
            if (prontos == 0 && reiniciando && Clock::now() >= proximoReinicio) {
                reiniciar(clientes);
                reiniciando = false;
                if (escuta < 0) break;  // ended during the pause
                continue;
            }
            if (FD_ISSET(acordar[0], &leitura)) esvaziarPipe();
            if (FD_ISSET(escuta, &leitura)) {
                sockaddr_storage par{};
                socklen_t tamanho = sizeof par;
                const int s = ::accept(escuta, reinterpret_cast<sockaddr*>(&par), &tamanho);
                // select() is limited to FD_SETSIZE descriptors; a station needs one connection.
                if (s >= FD_SETSIZE) {
                    ::close(s);
                } else if (s >= 0) {
                    clientes[s] = enderecoPar(par);
                    evento("station connected from " + clientes[s]);
                }
            }
            for (auto it = clientes.begin(); it != clientes.end() && !fim;) {
                if (!FD_ISSET(it->first, &leitura)) {
                    ++it;
                    continue;
                }
                modbus_set_socket(ctx, it->first);
                const int n = modbus_receive(ctx, pedido.data());
                if (n < 0) {
                    evento("station disconnected " + it->second);
                    ::close(it->first);
                    it = clientes.erase(it);
                    continue;
                }
                if (n > 0) responder(pedido.data(), n);
                ++it;
            }
            entregarAgora();
        }
        for (const auto& [s, par] : clientes) ::close(s);
    }

    void fechar() {
        if (escuta >= 0) ::close(escuta);
        for (int& p : acordar) {
            if (p >= 0) ::close(p);
            p = -1;
        }
        escuta = -1;
        if (ctx) modbus_free(ctx);
        ctx = nullptr;
    }
};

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

int SimPlc::registro(int endereco) const {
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
