/*
 * Turns the text a scale sends into a weight and a stability flag. geraStringLeitura collects
 * chunks in stringSerial_ and cuts out one frame at a time; processarString decodes a frame,
 * either by fixed character positions or by the bracketed second protocol. Both ways compare a
 * reading with earlier ones held in the members and count the repeats, so frames must be passed in
 * the order received. iniciarJanelaPesagem separates weighings: it forgets those readings, and
 * until a new one is read a damaged frame gives zero instead of the last weight.
 */
#include "TBalanca.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "TextoParaNumero.h"
#include "platform/FormatSettings.h"

namespace devices {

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
    // The caller's text is changed as well: "1.234.5" becomes "1234.5". The copy then loses its
    // remaining point and any blanks, giving "12345", which equals the digits alone, so the field
    // passes. A sign, a letter or a second comma makes the two differ.
    removerPrimeiro(f, u',');
    removerPrimeiro(f, u'.');
    QString g = f;
    removerPrimeiro(g, u'.');
    g.remove(u' ');
    return SomenteNumeros(f) == g;
}

// Counts repeats, not readings: three equal readings in a row give 2. It stops at the largest
// value instead of overflowing.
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

// Goes back to the last weight and its stability. Before the first readable weight of the window
// there is nothing to go back to, so the weight becomes zero and unstable.
void TBalanca::restaurar() {
    if (!pesoNaJanela_) {
        semPeso();
        return;
    }
    peso_ = pesoAnterior_;
    pesoEstavel_ = pesoEstavelAnterior_;
}

void TBalanca::semPeso() {
    peso_ = 0;
    pesoEstavel_ = false;
    stringProcessada_ = false;
}

// seqPesagemAnterior_ is left alone, so a frame that repeats the last sequence number is not taken
// for a new weighing after the reset.
void TBalanca::iniciarJanelaPesagem() {
    peso_ = 0;
    pesoEstavel_ = false;
    stringProcessada_ = false;
    pesoAnterior_ = 0;
    pesoEstavelAnterior_ = false;
    pesoAnteriorChecagem_ = 0;
    quantidadeVezesPesoVerificado_ = 0;
    quantidadeChecagemPeso_ = 0;
    pesoNaJanela_ = false;
    stringSerial_.clear();
}

double TBalanca::FatorDecimal() const { return std::pow(10.0, casasDecimaisPeso_); }

double TBalanca::ExtrairPeso(const QString& s) const { return lerCampoPeso(s).value_or(pesoAnterior_); }

// The number of decimals comes from the setting, not from the point in the field: with one
// decimal, "0012.5" loses its point, reads as 125 and is divided by 10 to give 12.5. An empty
// result means the field could not be read.
std::optional<double> TBalanca::lerCampoPeso(const QString& s) const {
    QString f = copiar(limpar(s), posicaoInicioPeso_, tamanhoPeso_);
    // A lost byte shortens the field: read as it stands it would be a ten times smaller weight.
    if (f.size() < tamanhoPeso_) return std::nullopt;
    if (!soDigitosEMarcas(f)) return std::nullopt;
    const std::optional<double> valor = TextoParaReal(f, decimal_);
    if (!valor) return std::nullopt;
    const double peso = *valor / FatorDecimal();
    // A factor out of range would give no usable weight.
    if (!std::isfinite(peso)) return std::nullopt;
    return peso;
}

QString TBalanca::ExtrairCaracterEstabilizacao(const QString& s) const {
    const QString t = limpar(s);
    // The configured position is 1-based and counts without line ends; this test keeps the index
    // below inside the text.
    if (posicaoCaracterEstabilizacao_ < 1 || posicaoCaracterEstabilizacao_ > t.size()) return {};
    return QString(t[posicaoCaracterEstabilizacao_ - 1]);
}

// Also moves posicaoInicioPeso_, so it must run before the weight field is read. With the
// indicator at position 1, "12 00345" has its blank at index 2, the length becomes 3 and the
// weight starts at 1 + 3 = 4. An unreadable number gives the previous one, which keeps a damaged
// frame from starting a weighing.
double TBalanca::ExtrairSequenciaPesagem(const QString& s) {
    const QString t = limpar(s);
    const QString cauda = copiar(t, posicaoInicioIndicadorPesagem_, t.size() + 1);
    tamanhoIndicadorPesagem_ = static_cast<std::int16_t>(cauda.indexOf(u' ') + 1);
    // The weight field starts right after the space that ends the sequence number.
    posicaoInicioPeso_ =
        static_cast<std::int16_t>(posicaoInicioIndicadorPesagem_ + tamanhoIndicadorPesagem_);
    QString f = copiar(t, posicaoInicioIndicadorPesagem_, tamanhoIndicadorPesagem_);
    if (!soDigitosEMarcas(f)) return seqPesagemAnterior_;
    return TextoParaReal(f, decimal_).value_or(seqPesagemAnterior_);
}

bool TBalanca::ExtrairPesoProtocolo2(const QString& s, double& peso) {
    QString t = limpar(s);
    removerPrimeiro(t, u'[');
    removerPrimeiro(t, u']');
    // The frame's point is replaced by the process's own separator, which the number parser is
    // given below.
    t.replace(u'.', decimal_);
    if (t.isEmpty()) return false;

    const QChar c = t.front();
    // A frame starting with a digit or a minus sign counts as stable at first; the count checks
    // further down can still withdraw that.
    pesoEstavel_ = c == u'-' || (c >= u'0' && c <= u'9');
    if (c == u'U') t.remove(0, 1);
    const std::optional<double> x = TextoParaReal(t, decimal_);
    if (!x) {
        if (!pesoNaJanela_) return false;  // nothing of this window to fall back on
        peso = pesoAnterior_;
        return true;
    }
    pesoNaJanela_ = true;
    contar(quantidadeVezesPesoVerificado_, *x == pesoAnterior_);
    if (utilizaEstabilizacaoBalanca_ == 0 && quantidadeVezesPesoVerificado_ < quantidadeVerificacoesPeso_)
        pesoEstavel_ = false;
    if (quantidadeVerificacoesPeso_ == 0 && utilizaEstabilizacaoBalanca_ == 0) pesoEstavel_ = false;
    // Keeps the weight in force before this frame, not the new reading, because
    // processarProtocolo2 goes back to it until the new one is confirmed.
    pesoAnterior_ = peso_;
    peso = *x;
    return true;
}

// Lets through at most one of each bracket, one point and one U, which must come first once the
// brackets are gone: "[U12.5]" passes, "12U5" does not.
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
    stringProcessada_ = false;
    QString s = stringBalanca;
    // Read again for each frame, so a changed number format applies from the next one.
    decimal_ = platform::formatSettings().decimalSeparator;

    // With a positive size a shorter frame is refused and a longer one is cut; otherwise the
    // length is not checked here.
    if (tamanhoBuffer_ > 0) {
        if (s.size() < tamanhoBuffer_) {
            restaurar();
            return;
        }
        s.truncate(tamanhoBuffer_);
    }
    // The frame that announces a new weighing only resets the weight; its own weight field is not
    // decoded.
    if (formaEnvioPeso_ == 1 && iniciouNovaPesagem(s)) return;
    if (protocoloCapturaPeso_ == 2)
        processarProtocolo2(s);
    else
        processarPosicional(s);
}

bool TBalanca::iniciouNovaPesagem(const QString& s) {
    const double seq = ExtrairSequenciaPesagem(s);
    if (seq == seqPesagemAnterior_) return false;
    // A new weighing has begun: it starts from zero.
    pesoAnterior_ = peso_;
    pesoEstavel_ = true;
    peso_ = 0;
    quantidadeVezesPesoVerificado_ = 0;
    stringProcessada_ = true;
    seqPesagemAnterior_ = seq;
    return true;
}

void TBalanca::processarProtocolo2(const QString& s) {
    if (!passaTriagemProtocolo2(s)) {
        restaurar();
        return;
    }
    stringProcessada_ = true;
    double peso = 0;
    if (!ExtrairPesoProtocolo2(s, peso)) {
        restaurar();
        return;
    }
    peso_ = peso;
    // A weight counts only on its third equal reading in a row.
    contar(quantidadeChecagemPeso_, peso_ == pesoAnteriorChecagem_);
    pesoAnteriorChecagem_ = peso_;
    // After a reset, 12.5 read three times gives the counts 0, 1 and 2: the first two frames leave
    // the weight at 0 and the third sets it to 12.5.
    if (quantidadeChecagemPeso_ >= 2) {
        stringProcessada_ = true;
    } else {
        peso_ = pesoAnterior_;
        pesoEstavelAnterior_ = pesoEstavel_;
        stringProcessada_ = false;
    }
}

void TBalanca::processarPosicional(const QString& s) {
    const std::optional<double> lido = lerCampoPeso(s);
    if (!lido && !pesoNaJanela_) {
        restaurar();
        return;
    }
    if (lido) pesoNaJanela_ = true;
    // An unreadable frame takes over the previous weight and so counts as a repeat of it on the
    // next line.
    peso_ = lido.value_or(pesoAnterior_);
    contar(quantidadeVezesPesoVerificado_, peso_ == pesoAnterior_);

    // With 3 verifications required, a changed weight starts at count 0 and becomes stable on its
    // fourth equal reading.
    bool estavel = false;
    if (formaEnvioPeso_ == 1)
        estavel = true;
    else if (utilizaEstabilizacaoBalanca_ == 1 && ExtrairCaracterEstabilizacao(s) == caracterPesoEstavel_)
        estavel = true;
    else if (utilizaEstabilizacaoBalanca_ == 0 && quantidadeVezesPesoVerificado_ >= quantidadeVerificacoesPeso_)
        estavel = true;
    // With no repeats required, 0 >= 0 above would call the first reading stable; this takes it
    // back, also for formaEnvioPeso_ 1. The Prt1 setting comes last and overrides it.
    if (quantidadeVerificacoesPeso_ == 0 && utilizaEstabilizacaoBalanca_ == 0) estavel = false;
    if (utilizaProtocoloPrt1_) estavel = true;

    pesoEstavel_ = estavel;
    pesoAnterior_ = peso_;
    pesoEstavelAnterior_ = pesoEstavel_;
    stringProcessada_ = true;
}

void TBalanca::montarQuadro(const QString& str, QString& frame) {
    const qsizetype n = tamanhoBuffer_ != 0 ? tamanhoBuffer_ : kFrameLengthDefault;
    stringSerial_ += str;
    // The end character decides only when no start character is set; otherwise frames are cut by
    // start and length.
    if (caracterInicioString_ == 0 && caracterFimString_ != 0) {
        montarQuadroPorFim(frame);
        return;
    }
    // Returns before the trimming below, so with a buffer size of 300 up to 299 characters wait
    // here, more than kMaxAssembler.
    if (stringSerial_.size() < n) return;

    const QChar inicio(static_cast<char16_t>(caracterInicioString_));
    const qsizetype i = stringSerial_.indexOf(inicio) + 1;
    if (i == 0) {
        frame.clear();
    } else {
        // The start character is not part of the frame. With "#" as start and n = 5, "xx#12345#"
        // gives i = 3 and the frame "12345"; removing i + n = 8 characters leaves the next "#" in
        // place.
        const QString candidato = copiar(stringSerial_, i + 1, n);
        if (candidato.size() < n) {
            // Keep the start of a frame that is still arriving.
            apagarInicio(stringSerial_, i - 1);
            frame.clear();
        } else {
            frame = candidato;
            apagarInicio(stringSerial_, i + n);
        }
    }
    if (stringSerial_.size() > kMaxAssembler) stringSerial_ = stringSerial_.right(kMaxAssembler);
    // A huge chunk must not leave its allocation behind.
    if (stringSerial_.capacity() > 4 * kMaxAssembler && stringSerial_.capacity() > 4 * stringSerial_.size())
        stringSerial_.squeeze();
}

void TBalanca::montarQuadroPorFim(QString& frame) {
    const QChar fim(static_cast<char16_t>(caracterFimString_));
    // Searched before the text is trimmed, so a long chunk does not lose the beginning of its
    // first frame.
    const qsizetype e = stringSerial_.indexOf(fim);
    if (e < 0) {
        frame.clear();
        if (stringSerial_.size() > kMaxAssembler) stringSerial_ = stringSerial_.right(kMaxAssembler);
        return;
    }
    frame = stringSerial_.left(e);
    // The extra character is the end mark itself: with ";" as the mark, "123;45" gives "123" and
    // keeps "45".
    apagarInicio(stringSerial_, e + 1);
    if (stringSerial_.size() > kMaxAssembler) stringSerial_ = stringSerial_.right(kMaxAssembler);
    if (stringSerial_.capacity() > 4 * kMaxAssembler && stringSerial_.capacity() > 4 * stringSerial_.size())
        stringSerial_.squeeze();
}

void TBalanca::geraStringLeitura(const QString& str, QString& frame) {
    try {
        montarQuadro(str, frame);
    } catch (const std::exception& e) {
        qWarning("TBalanca: assembler emptied after an error: %s", e.what());
        // Emptied so that the next chunk starts a fresh frame instead of being joined to a
        // half-processed one.
        stringSerial_.clear();
        frame.clear();
    }
}

}  // namespace devices
