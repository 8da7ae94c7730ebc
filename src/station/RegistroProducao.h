#pragma once
// The production record of a box: its box record (KORVA_PCP.LOTE_ENTRADA) and the station's
// journal rows (KORVA_PCP.PRODUCAO_AUTOMATICA), one call per row kind. Each raises on a database
// error; a good box's rows are written as one unit (RegistrarCaixa), once its label went out.
#include <QString>

#include "station/Caixa.h"
#include "station/ExecucaoLeitura.h"

namespace station {

// The journal message of a recorded box.
inline const QString kMensagemCaixaGerada = QStringLiteral("Gerado Lote Entrada");

// Box record, first half: its id (c.vIdLoteEntrada) and the movement species of production
// (c.v_especieMovimento). Run before the box number is made.
void PrepararLoteEntrada(ExecucaoLeitura& e, Caixa& c);
// Box record, second half: inserts the row with the id taken by PrepararLoteEntrada.
void InserirLoteEntrada(ExecucaoLeitura& e, const Caixa& c, const QString& numeroCaixa);

// Journal row of a recorded box, linked to its box record; returns the row's id.
double InserirProducaoCaixa(ExecucaoLeitura& e, const Caixa& c);
// A good box's records, inside the caller's transaction: box record, order item completion and
// journal row.
void EscreverCaixa(ExecucaoLeitura& e, Caixa& c, const QString& numeroCaixa);
// The same as one unit: they commit together or not at all. On a failure nothing stays and
// c.vIdLoteEntrada is 0 again.
void RegistrarCaixa(ExecucaoLeitura& e, Caixa& c, const QString& numeroCaixa);

// Journal row of a failed box (c.vERRO); returns its id as text, the number of the error label.
QString InserirProducaoErro(ExecucaoLeitura& e, const Caixa& c);
// Journal row of an exception that ended the cycle: "ERROR_9999: Erro geral-<mensagem>". Sets
// c.vERRO to ERROR_9999 with the message.
void InserirProducaoErroGeral(ExecucaoLeitura& e, Caixa& c, const QString& mensagem);
// Journal row of a start that failed while the thread was being set up (no box, no thread yet).
void RegistrarErroPreparacao(int idLinhaProducao, const QString& mensagem);

}  // namespace station
