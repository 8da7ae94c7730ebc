// Arbitrary bytes through the scale decoder and its frame assembler. The first bytes set the
// decoder up (any value, extremes included); the rest is a series of frames and network chunks.
// Checks: no crash or undefined behaviour, the weight stays a finite number, the assembler never
// keeps more than it may.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "devices/TBalanca.h"
#include "platform/FormatSettings.h"

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int16_t int16() { return static_cast<int16_t>(byte() | (byte() << 8)); }
    // Small values most of the time, any 16-bit value sometimes.
    int16_t setting() {
        const uint8_t b = byte();
        return (b & 0x80) ? int16() : static_cast<int16_t>(b & 0x3F);
    }
    QString text(size_t length, bool wide) {
        QString t;
        if (wide) {
            for (size_t i = 0; i < length && pos_ + 1 < size_; ++i) t += QChar(static_cast<char16_t>(int16()));
        } else {
            const size_t n = std::min(length, size_ - std::min(pos_, size_));
            t = QString::fromLatin1(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(n));
            pos_ += n;
        }
        return t;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    platform::setDecimalSeparator((in.byte() & 1) ? u',' : u'.');
    devices::TBalanca b;
    b.setPosicaoCaracterEstabilizacao(in.setting());
    b.setCaracterPesoEstavel(QString(QChar(in.byte())));
    b.setPosicaoInicioPeso(in.setting());
    b.setTamanhoPeso(in.setting());
    b.setCasasDecimaisPeso(in.setting());
    const uint8_t flags = in.byte();
    b.setUtilizaEstabilizacaoBalanca(flags & 3);
    b.setUtilizaProtocoloPrt1(flags & 4);
    b.setProtocoloCapturaPeso((flags & 8) ? 2 : 0);
    b.setFormaEnvioPeso((flags & 16) ? 1 : 0);
    b.setQuantidadeVerificacoesPeso(in.setting());
    b.setPosicaoInicioIndicadorPesagem(in.setting());
    b.setTamanhoBuffer(in.setting());
    b.setCaracterInicioString(in.byte());

    const int n = b.TamanhoBuffer() != 0 ? b.TamanhoBuffer() : 25;
    const qsizetype maxKept = std::max(200, n - 1);
    QString frame;
    while (!in.empty()) {
        const uint8_t op = in.byte();
        const size_t length = (op & 0x40) ? static_cast<uint16_t>(in.int16()) : in.byte();
        const QString piece = in.text(length, op & 0x20);
        if (op & 1) {
            b.processarString(piece);
        } else {
            b.geraStringLeitura(piece, frame);
            check(b.StringSerial().size() <= maxKept);
            if ((op & 2) && !frame.isEmpty()) b.processarString(frame);
        }
        check(std::isfinite(b.Peso()));
    }
    return 0;
}
