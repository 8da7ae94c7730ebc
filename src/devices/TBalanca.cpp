#include "TBalanca.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "TextoParaNumero.h"
#include "platform/FormatSettings.h"

namespace {

constexpr qsizetype kMaxAssembler = 200;
constexpr std::int16_t kFrameLengthDefault = 25;

// Frames arrive with their line ends; positions count without them.
QString limpar(const QString& s) {
    QString t = s;
    t.remove(u'\r');
    t.remove(u'\n');
    return t;
}

void removerPrimeiro(QString& s, QChar c) {
    const qsizetype i = s.indexOf(c);
    if (i >= 0) s.remove(i, 1);
}

// `count` characters from the 1-based `pos`; a position before the start counts from the start,
// anything past the end is simply not there.
QString copiar(const QString& s, qsizetype pos, qsizetype count) {
    if (pos < 1) pos = 1;
    if (count <= 0 || pos > s.size()) return {};
    return s.mid(pos - 1, std::min(count, s.size() - pos + 1));
}

void apagarInicio(QString& s, qsizetype count) {
    if (count > 0) s.remove(0, std::min(count, s.size()));
}

// The field may hold digits, one comma, two points and spaces; the comma and the first point
// are dropped from it (thousands marks), a second point is left as the decimal mark.
bool soDigitosEMarcas(QString& f) {
    removerPrimeiro(f, u',');
    removerPrimeiro(f, u'.');
    QString g = f;
    removerPrimeiro(g, u'.');
    g.remove(u' ');
    return SomenteNumeros(f) == g;
}

void contar(std::int32_t& contador, bool repetiu) {
    if (!repetiu)
        contador = 0;
    else if (contador < std::numeric_limits<std::int32_t>::max())
        ++contador;
}

}  // namespace

QString SomenteNumeros(const QString& texto) {
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

void TBalanca::restaurar() {
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
}

double TBalanca::FatorDecimal() const { return std::pow(10.0, FCasasDecimaisPeso); }

double TBalanca::ExtrairPeso(const QString& s) const {
    QString f = copiar(limpar(s), FPosicaoInicioPeso, FTamanhoPeso);
    if (!soDigitosEMarcas(f)) return FPesoAnterior;
    const std::optional<double> valor = TextoParaReal(f, decimal_);
    if (!valor) return FPesoAnterior;
    const double peso = *valor / FatorDecimal();
    // A factor out of range would give no usable weight.
    return std::isfinite(peso) ? peso : FPesoAnterior;
}

QString TBalanca::ExtrairCaracterEstabilizacao(const QString& s) const {
    const QString t = limpar(s);
    if (FPosicaoCaracterEstabilizacao < 1 || FPosicaoCaracterEstabilizacao > t.size()) return {};
    return QString(t[FPosicaoCaracterEstabilizacao - 1]);
}

double TBalanca::ExtrairSequenciaPesagem(const QString& s) {
    const QString t = limpar(s);
    const QString cauda = copiar(t, FPosicaoInicioIndicadorPesagem, t.size() + 1);
    FTamanhoIndicadorPesagem = static_cast<std::int16_t>(cauda.indexOf(u' ') + 1);
    // The weight field starts right after the space that ends the sequence number.
    FPosicaoInicioPeso =
        static_cast<std::int16_t>(FPosicaoInicioIndicadorPesagem + FTamanhoIndicadorPesagem);
    QString f = copiar(t, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem);
    if (!soDigitosEMarcas(f)) return vSeqPesagemAnterior;
    return TextoParaReal(f, decimal_).value_or(vSeqPesagemAnterior);
}

bool TBalanca::ExtrairPesoProtocolo2(const QString& s, double& peso) {
    QString t = limpar(s);
    removerPrimeiro(t, u'[');
    removerPrimeiro(t, u']');
    t.replace(u'.', decimal_);
    if (t.isEmpty()) return false;

    const QChar c = t.front();
    FPesoEstavel = c == u'-' || (c >= u'0' && c <= u'9');
    if (c == u'U') t.remove(0, 1);
    const std::optional<double> x = TextoParaReal(t, decimal_);
    if (!x) {
        peso = FPesoAnterior;
        return true;
    }
    contar(QuantidadeVezesPesoVerificado, *x == FPesoAnterior);
    if (FUtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso)
        FPesoEstavel = false;
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0) FPesoEstavel = false;
    FPesoAnterior = FPeso;
    peso = *x;
    return true;
}

bool TBalanca::passaTriagemProtocolo2(const QString& s) const {
    QString t = s;
    // A second bracket means two frames ran together.
    removerPrimeiro(t, u'[');
    removerPrimeiro(t, u']');
    if (t.contains(u'[') || t.contains(u']')) return false;
    removerPrimeiro(t, u'.');
    if (t.contains(u'.')) return false;
    if (t.indexOf(u'U') > 0) return false;
    removerPrimeiro(t, u'U');
    return !t.contains(u'U');
}

void TBalanca::processarString(const QString& stringBalanca) {
    FStringProcessada = false;
    QString s = stringBalanca;
    decimal_ = platform::formatSettings().decimalSeparator;

    if (FTamanhoBuffer > 0) {
        if (s.size() < FTamanhoBuffer) {
            restaurar();
            return;
        }
        s.truncate(FTamanhoBuffer);
    }

    if (FFormaEnvioPeso == 1) {
        const double seq = ExtrairSequenciaPesagem(s);
        if (seq != vSeqPesagemAnterior) {
            // A new weighing has begun: it starts from zero.
            FPesoAnterior = FPeso;
            FPesoEstavel = true;
            FPeso = 0;
            QuantidadeVezesPesoVerificado = 0;
            FStringProcessada = true;
            vSeqPesagemAnterior = seq;
            return;
        }
    }

    const bool protocolo2 = FProtocoloCapturaPeso == 2;
    if (protocolo2) {
        if (!passaTriagemProtocolo2(s)) {
            restaurar();
            return;
        }
        FStringProcessada = true;
        double peso = 0;
        if (!ExtrairPesoProtocolo2(s, peso)) {
            restaurar();
            return;
        }
        FPeso = peso;
        // A weight counts only on its third equal reading in a row.
        contar(QuantidadeChecagemPeso, FPeso == FPesoAnteriorChecagem);
        FPesoAnteriorChecagem = FPeso;
        if (QuantidadeChecagemPeso >= 2) {
            FStringProcessada = true;
        } else {
            FPeso = FPesoAnterior;
            FPesoEstavelAnterior = FPesoEstavel;
            FStringProcessada = false;
        }
        return;
    }

    FPeso = ExtrairPeso(s);
    contar(QuantidadeVezesPesoVerificado, FPeso == FPesoAnterior);

    bool estavel = false;
    if (FFormaEnvioPeso == 1)
        estavel = true;
    else if (FUtilizaEstabilizacaoBalanca == 1 && ExtrairCaracterEstabilizacao(s) == FCaracterPesoEstavel)
        estavel = true;
    else if (FUtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso)
        estavel = true;
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0) estavel = false;
    if (FUtilizaProtocoloPrt1) estavel = true;

    FPesoEstavel = estavel;
    FPesoAnterior = FPeso;
    FPesoEstavelAnterior = FPesoEstavel;
    FStringProcessada = true;
}

void TBalanca::montarQuadro(const QString& str, QString& frame) {
    const qsizetype n = FTamanhoBuffer != 0 ? FTamanhoBuffer : kFrameLengthDefault;
    FStringSerial += str;
    if (FStringSerial.size() < n) return;

    const QChar inicio(static_cast<char16_t>(FCaracterInicioString));
    const qsizetype i = FStringSerial.indexOf(inicio) + 1;
    if (i == 0) {
        frame.clear();
    } else {
        const QString candidato = copiar(FStringSerial, i + 1, n);
        if (candidato.size() < n) {
            // Keep the start of a frame that is still arriving.
            apagarInicio(FStringSerial, i - 1);
            frame.clear();
        } else {
            frame = candidato;
            apagarInicio(FStringSerial, i + n);
        }
    }
    if (FStringSerial.size() > kMaxAssembler) FStringSerial = FStringSerial.right(kMaxAssembler);
    // A huge chunk must not leave its allocation behind.
    if (FStringSerial.capacity() > 4 * kMaxAssembler && FStringSerial.capacity() > 4 * FStringSerial.size())
        FStringSerial.squeeze();
}

void TBalanca::geraStringLeitura(const QString& str, QString& frame) {
    try {
        montarQuadro(str, frame);
    } catch (const std::exception& e) {
        qWarning("TBalanca: assembler emptied after an error: %s", e.what());
        FStringSerial.clear();
        frame.clear();
    }
}
