#pragma once
// The labels of the reader thread's boxes: a good box's number, layout and label job, which the
// thread waits for before it takes the next box; and the record of a failed box's error label.
#include <QString>
#include <functional>
#include <optional>

#include "labels/TEtiqueta.h"
#include "station/Caixa.h"
#include "station/ExecucaoLeitura.h"

namespace station {

// A new box number for the box's line, as the label job builds one; empty when none could be built.
QString GerarNumeroCaixaLinha(ExecucaoLeitura& e, const Caixa& c);

// The layout of the box: the order item's (its reprocessing layout on reprocessing lines whose
// plant asks for it), else the product material's when active, else 0.
double BuscarLayoutEtiqueta(ExecucaoLeitura& e, const Caixa& c);
// The same rule on its own statements (layout_ordem and layout_material), for a product of an
// order on a line of the given operation, the plant's parameter INFORMAR_LAYOUT_REPROCESSO
// given; both are closed and reopened.
double EscolherLayout(sql::Query& ordem, sql::Query& material, const QString& operacao,
                      bool informarLayoutReprocesso, const sql::Value& codigoProduto, const sql::Value& idTabelaPcp);
// Whether a box of this line operation and origin goes into lots (its label then carries the
// slaughter and freezing days and the sex).
bool OperacaoComLote(const QString& operacao, const QString& origem);
// The label's lot number from the lot parameter's text; 0 when it is no number.
double NumeroLote(const QString& numero);

// The label job record of an error label: the failed box's journal id as box number, the given
// error layout, printed through the spooler route of the station's printer.
labels::TEtiqueta RegistroEtiquetaErro(const ContextoEstacao& janela, int qtd, const QString& numeroCaixa,
                                       double idioma, double idLayout);
// The error layout of a failed box: its own line's (the thread's line row), else the selected
// line's; 0 when neither has one (on "TODAS" a box whose line is unknown).
double LayoutEtiquetaErro(const ExecucaoLeitura& e, const Caixa& c);

// x rounded half away from zero to three places, on the decimal digits.
double Arredondar3(double x);

// How long a box waits for its label job: labels::LimiteEtiquetaMs (60 s, or
// $ESTEIRA_LABEL_TIMEOUT_MS); a network printer's own deadline ends within it.
int LimiteEsperaEtiquetaMs();

// The label job record of the box numbered `numero` (qtd labels), its labels filled with the box
// as escrever writes it: inside one transaction that is then taken back, so the layout's query
// sees the box record and nothing of it stays. The job then prints these labels and the box is
// recorded only after they went out. Null (with c.vERRO set to ERROR_9992 and the reason logged)
// when the label cannot be filled; the data layer's errors of escrever, and a database that does
// not answer, are thrown.
std::optional<labels::TEtiqueta> PrepararEtiquetaCaixa(ExecucaoLeitura& e, Caixa& c, int qtd, const QString& numero,
                                                       const std::function<void()>& escrever);

// Prints the prepared labels and waits for the job, at most LimiteEsperaEtiquetaMs (a job still
// running then is a failed label). False (with c.vERRO set to ERROR_9992) when the job could not
// be started or its label did not go out; the caller records the failure.
bool GerarEtiquetaCaixa(ExecucaoLeitura& e, Caixa& c, const labels::TEtiqueta& etq);

}  // namespace station
