#include "simulators/SimPlcEstado.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "simulators/SimLineOutput.h"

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

bool ehEscrita(int funcao) {
    return funcao == MODBUS_FC_WRITE_SINGLE_COIL || funcao == MODBUS_FC_WRITE_SINGLE_REGISTER ||
           funcao == MODBUS_FC_WRITE_MULTIPLE_COILS || funcao == MODBUS_FC_WRITE_MULTIPLE_REGISTERS ||
           funcao == MODBUS_FC_MASK_WRITE_REGISTER || funcao == MODBUS_FC_WRITE_AND_READ_REGISTERS;
}

bool ehLeitura(int funcao) {
    return funcao == MODBUS_FC_READ_COILS || funcao == MODBUS_FC_READ_DISCRETE_INPUTS ||
           funcao == MODBUS_FC_READ_HOLDING_REGISTERS || funcao == MODBUS_FC_READ_INPUT_REGISTERS;
}

// The registers a read asks for: first address and count, big-endian after the function code.
bool leAlgumEntre(const uint8_t* pedido, int cabecalho, int primeiro, int ultimo) {
    const int inicio = (pedido[cabecalho + 1] << 8) | pedido[cabecalho + 2];
    const int quantos = (pedido[cabecalho + 3] << 8) | pedido[cabecalho + 4];
    return inicio <= ultimo && inicio + quantos - 1 >= primeiro;
}

quint16 portaLocal(int socket) {
    sockaddr_storage endereco{};
    socklen_t tamanho = sizeof endereco;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    return endereco.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(endereco).sin6_port)
                                          : ntohs(reinterpret_cast<sockaddr_in&>(endereco).sin_port);
}

}  // namespace

void SimPlc::Estado::evento(const QString& texto) {
    if (aoEvento && *aoEvento) (*aoEvento)(texto);
}

void SimPlc::Estado::emitir(const Eventos& eventos) {
    for (const QString& e : eventos) evento(e);
}

void SimPlc::Estado::observarFlags(Eventos& eventos) {
    const int pronto = reg(tags.pronto);
    const int dados = reg(tags.dados);
    if (pronto != prontoVisto) eventos.push_back(QStringLiteral("pronto %1").arg(pronto));
    if (dados != dadosVisto) eventos.push_back(QStringLiteral("dados %1").arg(dados));
    // A cleared data flag is the box taken: the PLC is done with it.
    if (dadosVisto != 0 && dados == 0 && noLugar != 0) {
        if (!lida) {
            ++tomadasSemLeitura;
            eventos.push_back(QStringLiteral("box %1 taken without being read").arg(noLugar));
        }
        noLugar = 0;
    }
    prontoVisto = pronto;
    dadosVisto = dados;
}

void SimPlc::Estado::entregar(Eventos& eventos) {
    if (reg(tags.pronto) != 1 || reg(tags.dados) != 0) return;
    const SimPlc::Faults f = ativas();
    const bool repetir = f.has(Fault::RepeatData) && !ultimaEntregue.isEmpty();
    const bool falsa = (f.has(Fault::EmptyData) || repetir) && !falsaFeita;
    QByteArray caixa;
    {
        std::lock_guard lock(fila);
        if (caixas.empty()) return;
        // A faulty raise leaves the box queued: it comes once the station has cleared the flag.
        if (!falsa) {
            caixa = caixas.front();
            caixas.pop_front();
        }
    }
    bool vazia = false;
    if (falsa) {
        vazia = !repetir || (f.has(Fault::EmptyData) && falsas % 2 == 0);
        ++falsas;
        caixa = vazia ? QByteArray() : ultimaEntregue;
    }
    falsaFeita = falsa;
    for (int i = 0; i < kRegistrosDados; ++i)
        reg(tags.base + i) = i < caixa.size() ? static_cast<unsigned char>(caixa[i]) : 0;
    reg(tags.dados) = 1;
    if (falsa) {
        noLugar = 0;
        eventos.push_back(vazia ? QStringLiteral("data flag raised with empty data")
                                : QStringLiteral("data flag raised with the previous box: %1").arg(simVisible(caixa)));
    } else {
        noLugar = ++entregues;
        lida = false;
        ultimaEntregue = caixa;
        eventos.push_back(QStringLiteral("box %1: %2").arg(noLugar).arg(simVisible(caixa)));
    }
    observarFlags(eventos);
}

bool SimPlc::Estado::aplicarEscrita(const uint8_t* pdu, int n) {
    if (n < 5) return false;
    const int funcao = pdu[0];
    const int endereco = (pdu[1] << 8) | pdu[2];
    if (funcao == MODBUS_FC_WRITE_SINGLE_REGISTER) {
        reg(endereco) = static_cast<uint16_t>((pdu[3] << 8) | pdu[4]);
        return true;
    }
    if (funcao != MODBUS_FC_WRITE_MULTIPLE_REGISTERS || n < 6) return false;
    const int quantos = (pdu[3] << 8) | pdu[4];
    if (quantos < 1 || endereco + quantos > 65536 || n < 6 + 2 * quantos) return false;
    for (int i = 0; i < quantos; ++i) reg(endereco + i) = static_cast<uint16_t>((pdu[6 + 2 * i] << 8) | pdu[7 + 2 * i]);
    return true;
}

void SimPlc::Estado::entregarAgora() {
    Eventos eventos;
    {
        std::lock_guard lock(registros);
        entregar(eventos);
    }
    emitir(eventos);
}

bool SimPlc::Estado::esperar(int ms) {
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

void SimPlc::Estado::esvaziarPipe() {
    char lixo[64];
    while (::read(acordar[0], lixo, sizeof lixo) > 0) {
    }
}

void SimPlc::Estado::responder(const uint8_t* pedido, int n) {
    const SimPlc::Faults f = ativas();
    if (f.has(Fault::Silent)) return;
    if (f.has(Fault::Slow) && !esperar(atrasoMs)) return;
    const int cabecalho = modbus_get_header_length(ctx);
    const int funcao = pedido[cabecalho];
    const bool dadosFalham = f.has(Fault::DataException) && ehLeitura(funcao) && n >= cabecalho + 5 &&
                             leAlgumEntre(pedido, cabecalho, tags.base + kRegistrosDados / 2,
                                          tags.base + kRegistrosDados - 1);
    if ((f.has(Fault::RefuseWrite) && ehEscrita(funcao)) || (f.has(Fault::ReadException) && ehLeitura(funcao)) ||
        dadosFalham) {
        modbus_reply_exception(ctx, pedido, MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
        ++respostas;
        evento(QStringLiteral("exception to function %1").arg(funcao));
        return;
    }
    Eventos eventos;
    // Every other write to each register: the same flag's retry is answered, and the data flag's
    // clear loses its answer every other box whatever else the station writes.
    if (f.has(Fault::LostAnswer) && ehEscrita(funcao) && n >= cabecalho + 3 &&
        ++escritasComFalha[(pedido[cabecalho + 1] << 8) | pedido[cabecalho + 2]] % 2 == 1) {
        bool aplicada = false;
        {
            std::lock_guard lock(registros);
            aplicada = aplicarEscrita(pedido + cabecalho, n - cabecalho);
            if (aplicada) {
                observarFlags(eventos);
                entregar(eventos);
            }
        }
        if (aplicada) {
            evento(QStringLiteral("answer to function %1 dropped").arg(funcao));
            emitir(eventos);
            return;
        }
    }
    {
        std::lock_guard lock(registros);
        if (noLugar != 0 && ehLeitura(funcao) && n >= cabecalho + 5 &&
            leAlgumEntre(pedido, cabecalho, tags.base, tags.base + kRegistrosDados - 1))
            lida = true;
        modbus_reply(ctx, pedido, n, mapa);
        observarFlags(eventos);
        entregar(eventos);
    }
    ++respostas;
    emitir(eventos);
}

bool SimPlc::Estado::escutar(std::string& erro) {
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

void SimPlc::Estado::reiniciar(std::map<int, QString>& clientes) {
    if (ativas().has(Fault::ColdRestart)) {
        Eventos eventos;
        {
            std::lock_guard lock(registros);
            std::fill_n(mapa->tab_registers, mapa->nb_registers, uint16_t{0});
            noLugar = 0;  // lost with the PLC's memory, not taken by the station
            observarFlags(eventos);
        }
        emitir(eventos);
    }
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

void SimPlc::Estado::servir() {
    std::map<int, QString> clientes;  // socket -> peer
    std::vector<uint8_t> pedido(MODBUS_TCP_MAX_ADU_LENGTH);
    // The next restart, while the Restart fault is on.
    bool reiniciando = false;
    Clock::time_point proximoReinicio;
    while (!fim) {
        if (!ativas().has(Fault::Restart) && !ativas().has(Fault::ColdRestart)) {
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
        // Due even while requests keep coming: a polling station never leaves select() idle.
        if (reiniciando && Clock::now() >= proximoReinicio) {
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

void SimPlc::Estado::fechar() {
    if (escuta >= 0) ::close(escuta);
    for (int& p : acordar) {
        if (p >= 0) ::close(p);
        p = -1;
    }
    escuta = -1;
    if (ctx) modbus_free(ctx);
    ctx = nullptr;
}

void SimPlc::Estado::despertar(char motivo) { (void)!::write(acordar[1], &motivo, 1); }

}  // namespace simulators
