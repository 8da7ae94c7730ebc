#pragma once
// One station's connection to its PLC through the OPC client library: the group, the items
// registered under their keys (0..31 data, 98 ready flag, 99 data flag), reads and writes. The
// window's thread writes the flags while the reader thread reads, so every call into the library
// is serialised here.
#include <QString>
#include <cstdint>
#include <map>
#include <mutex>

#include "station/BibliotecaOpc.h"
#include "station/HandshakePlc.h"

namespace station {

class ConexaoOpc : public PortaPlc {
public:
    explicit ConexaoOpc(const BibliotecaOpc& biblioteca) : lib_(biblioteca) {}
    ~ConexaoOpc() override { Desconectar(); }
    ConexaoOpc(const ConexaoOpc&) = delete;
    ConexaoOpc& operator=(const ConexaoOpc&) = delete;

    // Connects to the server (name cut to 100 characters) and makes the group; false when the
    // library gives no connection.
    bool ConectarOPC(const QString& servidor);
    bool conectado() const;
    // Registers an item (name cut to 100 characters) under a key; throws std::runtime_error when
    // the library refuses it.
    void AdicionarItemOPC(const QString& nome, int chave);
    // Writes a text to the item of a key; false when it did not go out.
    bool EscreverItemOPC(int chave, const QString& valor);
    // The value of the item of a key as text (empty for an empty item); throws std::runtime_error
    // when the read fails.
    QString ler(int chave) override;
    bool escrever(int chave, const QString& valor) override { return EscreverItemOPC(chave, valor); }
    // Removes the items and the group and disconnects; nothing when not connected.
    void Desconectar();

private:
    static QByteArray texto8Bits(const QString& texto);

    const BibliotecaOpc& lib_;
    mutable std::mutex mutex_;
    std::int32_t myconnectionhandle_ = -1;
    std::int32_t mygrouphandle_ = 0;
    std::map<int, std::int32_t> itens_;  // key -> item handle
};

}  // namespace station
