#pragma once
// The reader thread of a running station window: takes one box after another from the line's
// source, checks it, records it and has its label printed, or records its failure. Built on the
// main thread (statements, devices), started by the window, asked to stop with terminate(); a
// stop ends the wait for a box at once and takes effect when the current box is done.
#include <QObject>
#include <memory>

#include "platform/Thread.h"
#include "station/Caixa.h"
#include "station/ExecucaoLeitura.h"
#include "station/FonteLeitura.h"
#include "station/SeparacaoLote.h"

namespace station {

class TThreadLeitura : public platform::Thread, public ExecucaoLeitura {
public:
    // On the main thread: copies the supplier and the error-label choice of the selected line,
    // builds the statements and brings up the line's devices, created as children of
    // donoDispositivos (the window) so that they go with it. Throws when the start must be
    // cancelled (platform::SilentAbort when the operator has been told already).
    TThreadLeitura(ContextoEstacao& janela, QObject* donoDispositivos);
    // Tests give the source and the sample draw themselves.
    TThreadLeitura(ContextoEstacao& janela, std::shared_ptr<FonteLeitura> fonte, SeparacaoLote::Sorteio sorteio);
    ~TThreadLeitura() override;

    // Main thread: releases the devices of the supplier (the operator stopped the process).
    void DesconectarThread();

    // One turn of the cycle on a new box: one box, or nothing when the source had nothing new.
    // Returns the box as it ended. An exception is the cycle's general error: it is recorded
    // against the box and the station is told to stop before it is rethrown.
    Caixa turno();

protected:
    void execute() override;

private:
    void prepararParametros();
    void lerCaixa(Caixa& c);
    void gravarCaixa(Caixa& c);
    void gravarFalha(Caixa& c);
    void erroGeral(Caixa& c, const QString& mensagem);
    void fimDoCiclo();
    void Aguardando();
    void Sincronizar();
    void ExecutaBotaoAtualizar();
    void avisarEsperaBanco(bool aguardando);
    // Runs passo until the database answers it: while the database does not answer (locked past
    // the wait, full, gone) the line pauses with the box in flight, visibly, and tries again.
    // Throws what passo throws otherwise, and the database's error when a stop was asked meanwhile.
    template <class Passo>
    auto comBanco(Passo&& passo) -> decltype(passo());
    bool pausarPeloBanco(const std::exception& erro);  // false: a stop was asked
    void retomarBanco();

    bool pausado_ = false;  // the line stands for the database

    std::shared_ptr<FonteLeitura> fonte_;
    SeparacaoLote separacao_;
};

// The status line while the database is held by another session.
inline const QString kTextoAguardandoBanco = QStringLiteral("Aguardando banco de dados...");
// The status line while the line stands because the database does not answer.
inline const QString kTextoBancoIndisponivel =
    QStringLiteral("Banco de dados indisponível: linha em pausa, a caixa será gravada quando ele responder");
// How long the line waits before it tries the database again.
inline constexpr int kPausaBancoMs = 500;

// The origin letter of a line's process type ("D" gives "P"); empty for a type without one.
QString OrigemDoProcesso(const QString& tipoProcesso);

}  // namespace station
