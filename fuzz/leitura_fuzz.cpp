// Arbitrary text through what a peer's bytes become before the station checks a box: the
// controller line assembler, then the reading's fields and their rules. The first byte picks the
// decimal separator; the rest is chunks of text (8-bit or 16-bit characters).
// Checks: no crash or undefined behaviour; the assembler keeps no more than its limit and never a
// line end; a reading never holds more than the journal keeps; a field its rule accepts is a
// number the station can use (finite grams, 0..99 pieces, a product and pre-label that convert).
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "devices/MontadorLinhas.h"
#include "platform/FormatSettings.h"
#include "station/Leitura.h"
#include "station/LeituraNumero.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void lerCaixa(const QString& texto) {
    const station::Leitura l = station::Leitura::doTexto(texto);
    check(l.texto.size() <= station::Leitura::kTamanhoMaximo);
    check((texto.size() > station::Leitura::kTamanhoMaximo) == (l.erro.codigo == 19));
    if (const auto g = l.pesoGramas()) {
        check(std::isfinite(*g) && *g >= 0);
        check(l.texto.endsWith(QLatin1Char('g')));
    }
    if (const auto p = l.quantidadePecas()) check(*p >= 0 && *p <= 99);
    check(station::Leitura::numeroPecas(l.pecas) >= 0);
    // What the rules let through converts without a conversion error.
    if (station::Leitura::produtoLegivel(l.produto)) check(station::lerNumero(l.produto) >= 0);
    if (station::Leitura::preEtiquetaLegivel(l.preEtiqueta)) check(station::lerNumero(l.preEtiqueta) >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    platform::setDecimalSeparator((data[0] & 1) ? u',' : u'.');
    devices::MontadorLinhas montador(64);
    size_t pos = 1;
    while (pos < size) {
        const uint8_t op = data[pos++];
        const size_t length = std::min<size_t>(op & 0x3F, size - pos);
        QString chunk;
        if (op & 0x40) {
            for (size_t i = 0; i + 1 < length; i += 2)
                chunk += QChar(static_cast<char16_t>(data[pos + i] | (data[pos + i + 1] << 8)));
        } else {
            chunk = QString::fromLatin1(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(length));
        }
        pos += length;
        QList<devices::MontadorLinhas::Mensagem> mensagens = montador.receber(chunk);
        if (op & 0x80) mensagens << montador.esvaziar();
        for (const auto& m : mensagens) {
            check(m.texto.size() <= 64 && m.tamanho >= m.texto.size());
            check(!m.texto.contains(QLatin1Char('\r')) && !m.texto.contains(QLatin1Char('\n')));
            lerCaixa(m.texto.trimmed());
        }
        lerCaixa(chunk);
    }
    return 0;
}
