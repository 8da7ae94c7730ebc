#include "station/TThreadLeitura.h"

namespace station {

TThreadLeitura::TThreadLeitura(ContextoEstacao& j, QObject*) : EstadoLeitura(j) {
    vEsteira = janela.linha.texto("FORNECEDOR_ESTEIRA_AUTOMAT");
    vImprimiEtiquetaErro = static_cast<int>(janela.linha.real("IMPRIME_ETIQUETA_ERRO"));
    CriarQuerys();
}

TThreadLeitura::~TThreadLeitura() { terminateAndJoin(); }

void TThreadLeitura::DesconectarThread() {}

void TThreadLeitura::execute() {
    // The box cycle comes with the line's sources; until then a started thread waits for its stop.
    waitFor(std::chrono::hours(24 * 365));
}

}  // namespace station
