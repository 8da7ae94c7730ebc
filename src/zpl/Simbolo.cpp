/*
 * Has libzint lay the symbol out as vector rectangles already scaled to dots, then gathers the
 * dark ones into a single path. A refusal by zint leaves as ComandoInvalido with zint's own
 * message.
 */
#include "zpl/Simbolo.h"

#include <zint.h>

#include <memory>

#include "zpl/ComandoInvalido.h"

namespace zpl {

Simbolo gerarSimbolo(const EntradaSimbolo& entrada, double modulo, double alturaBarras) {
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) throw ComandoInvalido{QStringLiteral("no memory for the bar code")};
    s->symbology = entrada.simbologia;
    s->input_mode = entrada.modo;
    s->option_1 = entrada.opcao1;
    s->option_2 = entrada.opcao2;
    s->option_3 = entrada.opcao3;
    s->show_hrt = 0;  // the interpretation line is drawn with the label's own font
    s->output_options = BARCODE_NO_QUIET_ZONES;
    // Vector output draws one X-dimension as two units at scale 1.
    s->scale = static_cast<float>(modulo / 2);
    // zint takes the height in X-dimensions: bars of 100 dots with a modulo of 2 give 50. At zero
    // the choice is left to zint.
    if (alturaBarras > 0) s->height = static_cast<float>(alturaBarras / modulo);
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char*>(entrada.dados.constData()),
                                                     static_cast<int>(entrada.dados.size()), 0);
    // Warnings rank below ZINT_ERROR, so a symbol that came with one is still drawn.
    if (rc >= ZINT_ERROR || s->vector == nullptr)
        throw ComandoInvalido{QString::fromLatin1(s->errtxt).trimmed()};
    Simbolo r;
    r.modulos.setFillRule(Qt::WindingFill);
    for (const zint_vector_rect* q = s->vector->rectangles; q != nullptr; q = q->next)
        if (q->colour == -1) r.modulos.addRect(q->x, q->y, q->width, q->height);
    r.tamanho = QSizeF(s->vector->width, s->vector->height);
    r.legenda = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
    return r;
}

}  // namespace zpl
