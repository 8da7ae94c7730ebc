#include "ServidorModbus.h"

#include <modbus.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

struct ServidorModbus::Estado {
    mutable std::mutex registros;  // the mapping, shared by the server thread and the test
    modbus_mapping_t* mapa = nullptr;
    std::atomic<bool> silencioso{false};
    std::atomic<int> respostas{0};

    std::mutex controle;  // iniciar/parar
    modbus_t* ctx = nullptr;
    int escuta = -1;
    int acordar[2] = {-1, -1};  // self-pipe that ends the loop
    quint16 porta = 0;
    std::thread laco;

    void servir() {
        std::vector<int> clientes;
        std::vector<uint8_t> pedido(MODBUS_TCP_MAX_ADU_LENGTH);
        for (;;) {
            fd_set leitura;
            FD_ZERO(&leitura);
            FD_SET(acordar[0], &leitura);
            FD_SET(escuta, &leitura);
            int maior = std::max(acordar[0], escuta);
            for (const int c : clientes) {
                FD_SET(c, &leitura);
                maior = std::max(maior, c);
            }
            if (select(maior + 1, &leitura, nullptr, nullptr, nullptr) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (FD_ISSET(acordar[0], &leitura)) break;
            if (FD_ISSET(escuta, &leitura)) {
                const int c = ::accept(escuta, nullptr, nullptr);
                if (c >= 0) clientes.push_back(c);
            }
            for (auto it = clientes.begin(); it != clientes.end();) {
                if (!FD_ISSET(*it, &leitura)) {
                    ++it;
                    continue;
                }
                modbus_set_socket(ctx, *it);
                const int n = modbus_receive(ctx, pedido.data());
                if (n < 0) {
                    ::close(*it);
                    it = clientes.erase(it);
                    continue;
                }
                if (n > 0 && !silencioso) {
                    std::lock_guard lock(registros);
                    modbus_reply(ctx, pedido.data(), n, mapa);
                    ++respostas;
                }
                ++it;
            }
        }
        for (const int c : clientes) ::close(c);
    }
};

ServidorModbus::ServidorModbus() : estado_(std::make_unique<Estado>()) {
    estado_->mapa = modbus_mapping_new(0, 0, 65536, 0);
    if (!estado_->mapa) throw std::runtime_error("modbus_mapping_new failed");
}

ServidorModbus::~ServidorModbus() {
    parar();
    modbus_mapping_free(estado_->mapa);
}

quint16 ServidorModbus::iniciar(quint16 porta) {
    Estado& e = *estado_;
    std::lock_guard lock(e.controle);
    if (e.laco.joinable()) return e.porta;
    if (porta == 0) porta = e.porta;
    e.ctx = modbus_new_tcp("127.0.0.1", porta);
    if (!e.ctx) throw std::runtime_error("modbus_new_tcp failed");
    e.escuta = modbus_tcp_listen(e.ctx, 8);
    if (e.escuta < 0 || ::pipe(e.acordar) != 0) {
        const std::string erro = modbus_strerror(errno);
        if (e.escuta >= 0) ::close(e.escuta);
        modbus_free(e.ctx);
        e.ctx = nullptr;
        e.escuta = -1;
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(porta) + ": " + erro);
    }
    sockaddr_in endereco{};
    socklen_t tamanho = sizeof endereco;
    ::getsockname(e.escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    e.porta = ntohs(endereco.sin_port);
    e.laco = std::thread([&e] { e.servir(); });
    return e.porta;
}

void ServidorModbus::parar() {
    Estado& e = *estado_;
    std::lock_guard lock(e.controle);
    if (!e.laco.joinable()) return;
    const char x = 'x';
    (void)!::write(e.acordar[1], &x, 1);
    e.laco.join();
    ::close(e.escuta);
    ::close(e.acordar[0]);
    ::close(e.acordar[1]);
    e.escuta = e.acordar[0] = e.acordar[1] = -1;
    modbus_free(e.ctx);
    e.ctx = nullptr;
}

int ServidorModbus::registrador(int endereco) const {
    std::lock_guard lock(estado_->registros);
    return estado_->mapa->tab_registers[endereco & 0xFFFF];
}

void ServidorModbus::escrever(int endereco, int valor) {
    std::lock_guard lock(estado_->registros);
    estado_->mapa->tab_registers[endereco & 0xFFFF] = static_cast<uint16_t>(valor);
}

void ServidorModbus::silenciar(bool silencioso) { estado_->silencioso = silencioso; }

int ServidorModbus::respostas() const { return estado_->respostas; }
