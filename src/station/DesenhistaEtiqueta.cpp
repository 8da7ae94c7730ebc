/*
 * Requests pass through a one-slot mailbox: desenhar overwrites pendente_ under mutex_ and wakes
 * execute, which takes the request out, draws it with the lock released and calls entrega_ on its
 * own thread.
 */
#include "station/DesenhistaEtiqueta.h"

#include "zpl/RenderizadorZpl.h"

namespace station {

DesenhistaEtiqueta::DesenhistaEtiqueta(Entrega entrega) : entrega_(std::move(entrega)) {}

// Joined here because execute uses this class's members, which are already gone when the base
// destructor runs.
DesenhistaEtiqueta::~DesenhistaEtiqueta() { terminateAndJoin(); }

void DesenhistaEtiqueta::desenhar(int numero, const QString& texto, int pontosPorMm, QSize caber) {
    {
        std::lock_guard lock(mutex_);
        pendente_ = Pedido{numero, texto, pontosPorMm, caber};
    }
    chegou_.notify_one();
}

void DesenhistaEtiqueta::execute() {
    const std::stop_token parar = stopToken();
    for (;;) {
        Pedido pedido;
        {
            std::unique_lock lock(mutex_);
            // False only when a stop was asked and nothing waits; a request already pending is
            // still drawn first.
            if (!chegou_.wait(lock, parar, [&] { return pendente_.has_value(); })) return;
            pedido = std::move(*pendente_);
            pendente_.reset();
        }
        const std::vector<zpl::EtiquetaRenderizada> etiquetas = zpl::renderizarZpl(pedido.texto.toUtf8(), pedido.pontosPorMm);
        if (etiquetas.empty()) {
            entrega_(pedido.numero, {}, {}, {QStringLiteral("A etiqueta não tem o que desenhar.")});
            continue;
        }
        // The last label of the text is the one that came out last.
        const zpl::EtiquetaRenderizada& ultima = etiquetas.back();
        // A size without width or height delivers the full picture unscaled.
        const QImage reduzida = pedido.caber.isEmpty()
                                    ? ultima.imagem
                                    : ultima.imagem.scaled(pedido.caber, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        entrega_(pedido.numero, ultima.imagem, reduzida, ultima.avisos);
    }
}

}  // namespace station
