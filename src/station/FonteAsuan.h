#pragma once
// The boxes of a line whose PLC hands them over through OPC tags: the station raises its ready
// flag (key 98) when it waits for a box, the PLC puts the box's reading string into 32 data tags
// (one character code each) and raises the data flag (key 99); the station reads the data flag
// every turn and, when it is up, the data tags; taking the box lowers both flags. The reader
// thread drives the whole handshake (HandshakePlc), so every flag write is read back before the
// next step; a PLC that stops answering is one journal row, not a row per look.
#include <QString>
#include <functional>
#include <memory>

#include "station/BibliotecaOpc.h"
#include "station/ConexaoOpc.h"
#include "station/FonteLeitura.h"
#include "station/HandshakePlc.h"

namespace station {

class FonteAsuan : public FonteLeitura {
public:
    // Window's thread: loads the OPC client library from pastaBiblioteca (empty: the program's
    // folder), reads the station's tag names, connects and registers the tags. A failure is
    // recorded and thrown (std::runtime_error with the recorded text); an unreachable server is
    // shown as a warning and throws platform::SilentAbort.
    static std::unique_ptr<FonteAsuan> configurar(ExecucaoLeitura& e, const QString& pastaBiblioteca = {});
    // The same with a library already at hand (tests).
    static std::unique_ptr<FonteAsuan> configurar(ExecucaoLeitura& e, const BibliotecaOpc& biblioteca);

    Leitura GetValue(ExecucaoLeitura& e, std::stop_token parar, const std::function<void()>& sincronizar) override;
    QString textoAguardando() const override { return QStringLiteral("ERP Disponível - Aguardando Retorno..."); }
    QString textoSincronizar() const override { return QStringLiteral("Processando Retorno..."); }
    bool exigeQuantidadePecas() const override { return true; }
    bool lembraLeituraAnterior() const override { return true; }
    void DesconectarThread() override;
    void fecharDispositivos() override;

    // The PLC is polled: each look waits this long after the one before.
    static constexpr int kIntervaloLeituraMs = 20;
    // After a failed read or write the next look waits longer, so a PLC that is down or refusing
    // is not hammered.
    static constexpr int kEsperaAposFalhaMs = 1000;
    // Data tags 0..kQtdeTagLeitura.
    static constexpr int kQtdeTagLeitura = HandshakePlc::kQtdeTagLeitura;

    QString TagServer, TagIdent, TagRead, TagWrite;

private:
    FonteAsuan() = default;
    static std::unique_ptr<FonteAsuan> montar(ExecucaoLeitura& e, const std::function<const BibliotecaOpc&()>& carregar);
    void logEscrita(int chave, const QString& valor, HandshakePlc::Escrita como) const;

    std::unique_ptr<ConexaoOpc> conexao_;
    std::unique_ptr<HandshakePlc> handshake_;
    std::function<void(const QString&)> log_;  // the window's log, from any thread
    // Reader thread only.
    int esperaMs_ = 0;  // before the next look
    bool plcInformado_ = false;  // the health strip knows the PLC answers
};

}  // namespace station
