#pragma once
// The reader thread's generic weight reader: one scale frame through the thread's decoder into
// the weight to record. The caller passes the thread's fields it works on.
#include <QString>
#include <stop_token>

namespace devices {

class TBalanca;

inline const QString kErroPesagemGenerica = QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:");

// vString: the frame; pesagemAtiva: a weighing is armed; TempoEspera: milliseconds to wait before
// decoding (the peripheral record's), cut short by a stop request; objBalanca: the thread's
// decoder; Peso_Gravar: set to the decoded weight (to 0 first).
// Returns the weight written with the process's number format, stable or not; a damaged frame
// gives the decoder's previous weight. Empty when no weighing is armed (Peso_Gravar untouched) or
// on a failure, which the operator is told about on the main thread.
QString LeituraGenerica(const QString& vString, bool pesagemAtiva, int TempoEspera,
                        TBalanca* objBalanca, double& Peso_Gravar, std::stop_token parar = {});

}  // namespace devices
