#pragma once
// A small Modbus TCP server for tests: 65536 holding registers on 127.0.0.1, served by its own
// thread. It can stop answering (the connection stays open, requests are read and dropped) and it
// can be stopped and started again on the same port, as a PLC that restarts. Thread-safe.
#include <QtGlobal>

#include <memory>

class ServidorModbus {
public:
    ServidorModbus();
    ~ServidorModbus();
    ServidorModbus(const ServidorModbus&) = delete;
    ServidorModbus& operator=(const ServidorModbus&) = delete;

    // Listens on `porta` (0: any free port; after a parar(), 0 takes the port used before) and
    // returns the port; throws std::runtime_error. The registers keep their values across restarts.
    quint16 iniciar(quint16 porta = 0);
    // Closes the listening socket and every connection; idempotent.
    void parar();
    int registrador(int endereco) const;
    void escrever(int endereco, int valor);
    // While true, requests are read and never answered.
    void silenciar(bool silencioso);
    // Requests answered so far.
    int respostas() const;

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};
