#include "labels/LoteAbate.h"

#include "database/Korva.h"
#include "labels/CancelarLoteEntrada.h"
#include "labels/ValoresCaixa.h"
#include "platform/Exceptions.h"

namespace labels {

using database::ProximoSequencial;
namespace {

void liberarLista(TEtiqueta& e) {
    if (e.listaLoteAbate) e.listaLoteAbate->clear();
    e.listaLoteAbate.reset();
}

void adicionarPecas(const JobContext& job, const TLoteAbate& parte) {
    const double chave = ProximoSequencial("KORVA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE");
    executarSql(job.dataBaseNameThread, "abate_atualizar_lote_entrada_lote_abate",
                {{"QUANTIDADE_PECA", comoNumero(parte.quantidadePeca)},
                 {"ID_LOTE_ENTRADA_LOTE_ABATE", chave},
                 {"ID_LOTE_ENTRADA", comoNumero(job.etiqueta.idLoteEntradaGerado)},
                 {"ID_LOTE_ABATE", comoNumero(parte.idLoteAbate)}});
}

}  // namespace

void AtualizarLoteAbate(JobContext& job) {
    if (!job.validouEtq) return;
    TEtiqueta& e = job.etiqueta;
    try {
        if (e.listaLoteAbate) {
            for (auto& entrada : *e.listaLoteAbate) {
                if (!entrada.second) continue;
                adicionarPecas(job, *entrada.second);
                entrada.second.reset();
            }
        }
    } catch (const std::exception& erro) {
        const QString mensagem = "Problemas ao gerar Etiqueta Testeira! \r" + textoErro(erro);
        job.exibirMensagem(mensagem, 12);
        liberarLista(e);
        CancelarLoteEntrada(job, "06-" + mensagem);
        throw platform::SilentAbort();
    }
    liberarLista(e);
}

}  // namespace labels
