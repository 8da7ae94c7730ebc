#pragma once
// The PLC simulator's server: its registers, its queue of boxes and the thread that serves Modbus
// TCP, runs the handshake and plays the fault modes. Private to SimPlc.
#include <modbus.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simulators/SimPlc.h"

namespace simulators {

struct SimPlc::Estado {
    explicit Estado(Tags t) : tags(t) {}

    using Clock = std::chrono::steady_clock;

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
    mutable std::mutex registros;           // the map, shared with registrador()/escrever()
    modbus_mapping_t* mapa = nullptr;
    int escuta = -1;
    int acordar[2] = {-1, -1};  // self-pipe: a box queued, a fault switched, or the end
    std::atomic<bool> fim{false};
    std::thread laco;

    // What the server thread last saw of the flags, to report their changes.
    int prontoVisto = 0;
    int dadosVisto = 0;

    // The box on the data registers, with `registros` held: its number (0: none, or a faulty
    // raise) and whether the station has read any of its data yet.
    int noLugar = 0;
    bool lida = false;
    std::atomic<int> tomadasSemLeitura{0};
    QByteArray ultimaEntregue;  // what RepeatData raises again
    bool falsaFeita = false;    // the faulty raise before the next box is done
    int falsas = 0;             // faulty raises so far: EmptyData and RepeatData take turns
    std::map<int, int> escritasComFalha;  // writes seen while LostAnswer is on, by register

    using Eventos = std::vector<QString>;

    void evento(const QString& texto);
    void emitir(const Eventos& eventos);
    SimPlc::Faults ativas() const { return SimPlc::Faults::fromBits(faults.load()); }
    void despertar(char motivo);

    uint16_t& reg(int endereco) { return mapa->tab_registers[endereco]; }

    // With `registros` held.
    void observarFlags(Eventos& eventos);

    // The PLC's side, with `registros` held: a waiting station and a clear data flag take the
    // next box, data first.
    void entregar(Eventos& eventos);

    void entregarAgora();

    // Blocks on the wake pipe for ms; false when the end came first.
    bool esperar(int ms);

    void esvaziarPipe();

    void responder(const uint8_t* pedido, int n);

    // A write request applied to the registers without an answer (LostAnswer), with `registros`
    // held; false when it is no register write this PLC knows.
    bool aplicarEscrita(const uint8_t* pdu, int n);

    // A new context and listening socket on `porta`; false (and why, in `erro`) when it fails.
    bool escutar(std::string& erro);

    // The Restart fault: every connection and the listening socket go, and come back after the
    // pause on the same port.
    void reiniciar(std::map<int, QString>& clientes);

    void servir();

    void fechar();
};

}  // namespace simulators
