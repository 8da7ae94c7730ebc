#pragma once
// The production record of a box: its box record (KORVA_PCP.LOTE_ENTRADA) and the station's
// journal rows (KORVA_PCP.PRODUCAO_AUTOMATICA), one call per row kind. The cycle calls them in
// its own order; each raises on a database error and leaves what was already written.
#include <QString>

#include "station/EstadoLeitura.h"

namespace station {

// The journal message of a recorded box.
inline const QString kMensagemCaixaGerada = QStringLiteral("Gerado Lote Entrada");

// Box record, first half: its id (t.vIdLoteEntrada) and the movement species of production
// (t.v_especieMovimento). Run before the box number is made.
void PrepararLoteEntrada(EstadoLeitura& t);
// Box record, second half: inserts the row with the id taken by PrepararLoteEntrada.
void InserirLoteEntrada(EstadoLeitura& t, const QString& numeroCaixa);

// Journal row of a recorded box, linked to its box record; returns the row's id.
double InserirProducaoCaixa(EstadoLeitura& t);
// Journal row of a failed box (t.vERRO); returns its id as text, the number of the error label.
QString InserirProducaoErro(EstadoLeitura& t);
// Journal row of an exception that ended the cycle: "ERROR_9999: Erro geral-<mensagem>". Sets
// t.vERRO to ERROR_9999.
void InserirProducaoErroGeral(EstadoLeitura& t, const QString& mensagem);
// Journal row of a box whose label failed. Sets t.vERRO to ERROR_9992.
void InserirProducaoFalhaEtiqueta(EstadoLeitura& t);

// Journal row of a start that failed while the thread was being set up (no box, no thread yet).
void RegistrarErroPreparacao(int idLinhaProducao, const QString& mensagem);

}  // namespace station
