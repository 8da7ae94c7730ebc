#pragma once
// The validation rules that ask the plant database, one function each, called by ValidarEtiqueta
// in its order. Each rejects through rejeitar(); those whose statement may fail without
// consequence log the failure.
#include <QString>
#include <exception>

#include "labels/JobContext.h"
#include "platform/DateTime.h"

namespace labels::validacao {

inline void rejeitar(JobContext& job, const QString& mensagem, int fonte) {
    job.validouEtq = false;
    job.exibirMensagem(mensagem, fonte);
}

// A rule whose failing statement must not stop the label still leaves a trace in the log.
void registrarFalhaIgnorada(const char* regra, const std::exception& erro);

void pecasRastreaveis(JobContext& job);                           // remaining traceable pieces
void situacaoItem(JobContext& job);                               // paused, concluded, manual
void quantidadeProgramada(JobContext& job);                       // closes an exceeded item
void idiomaProduto(JobContext& job);                              // description in the language
void horizonteEstoque(JobContext& job, platform::DateTime agora); // days ahead of stock
void ordemIniciada(JobContext& job);                              // production control started
void parametroRendimento(JobContext& job);                        // yield raw material
void saldoRastreioOrigem(JobContext& job);                        // traced reception balance
void saldoRetorno(JobContext& job);                               // raw-material return balance

}  // namespace labels::validacao
