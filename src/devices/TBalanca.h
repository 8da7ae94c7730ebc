#pragma once
// The generic scale protocol decoder. A scale, serial or networked, keeps sending short text
// frames with the current weight and, depending on the model, a stability character, a weighing
// sequence number or brackets. TBalanca turns one frame at a time into a weight, a stability flag
// and a "processed" flag. A damaged frame never raises: it leaves the previous weight and
// stability in place. It also assembles frames out of the chunks a network scale sends.
// One thread at a time uses an object.
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/DateTime.h"

namespace devices {

// Keeps, in order, only the characters "0" to "9".
QString SomenteNumeros(const QString& texto);

class TBalanca {
public:
    TBalanca() = default;

    // Decodes one frame; the results are Peso(), PesoEstavel() and StringProcessada().
    void processarString(const QString& stringBalanca);
    // Starts a weighing window: the weights, stability and repetition counts of earlier windows
    // are forgotten, and so is a frame the assembler holds in part (its end would complete it
    // with the next window's text). The sequence number is kept.
    void iniciarJanelaPesagem();
    // Appends a received chunk to the assembler and, when a whole frame is there, puts it in
    // `frame` (without the start character); otherwise `frame` is emptied or left as it was.
    // Without a start character the frames are cut at the end character instead (the text
    // before it, the end character left out).
    void geraStringLeitura(const QString& str, QString& frame);

    std::int16_t PosicaoCaracterEstabilizacao() const { return posicaoCaracterEstabilizacao_; }
    void setPosicaoCaracterEstabilizacao(std::int16_t v) { posicaoCaracterEstabilizacao_ = v; }
    QString CaracterPesoEstavel() const { return caracterPesoEstavel_; }
    void setCaracterPesoEstavel(const QString& v) { caracterPesoEstavel_ = v; }
    std::int16_t PosicaoInicioPeso() const { return posicaoInicioPeso_; }
    void setPosicaoInicioPeso(std::int16_t v) { posicaoInicioPeso_ = v; }
    std::int16_t TamanhoPeso() const { return tamanhoPeso_; }
    void setTamanhoPeso(std::int16_t v) { tamanhoPeso_ = v; }
    std::int16_t CasasDecimaisPeso() const { return casasDecimaisPeso_; }
    void setCasasDecimaisPeso(std::int16_t v) { casasDecimaisPeso_ = v; }
    std::int16_t UtilizaEstabilizacaoBalanca() const { return utilizaEstabilizacaoBalanca_; }
    void setUtilizaEstabilizacaoBalanca(std::int16_t v) { utilizaEstabilizacaoBalanca_ = v; }
    std::int16_t QuantidadeVerificacoesPeso() const { return quantidadeVerificacoesPeso_; }
    void setQuantidadeVerificacoesPeso(std::int16_t v) { quantidadeVerificacoesPeso_ = v; }
    bool StringProcessada() const { return stringProcessada_; }
    void setStringProcessada(bool v) { stringProcessada_ = v; }
    bool UtilizaProtocoloPrt1() const { return utilizaProtocoloPrt1_; }
    void setUtilizaProtocoloPrt1(bool v) { utilizaProtocoloPrt1_ = v; }
    std::int16_t ProtocoloCapturaPeso() const { return protocoloCapturaPeso_; }
    void setProtocoloCapturaPeso(std::int16_t v) { protocoloCapturaPeso_ = v; }
    std::int32_t CaracterInicioString() const { return caracterInicioString_; }
    void setCaracterInicioString(std::int32_t v) { caracterInicioString_ = v; }
    std::int32_t CaracterFimString() const { return caracterFimString_; }
    void setCaracterFimString(std::int32_t v) { caracterFimString_ = v; }
    platform::DateTime UltimaLeituraBalanca() const { return ultimaLeituraBalanca_; }
    void setUltimaLeituraBalanca(platform::DateTime v) { ultimaLeituraBalanca_ = v; }
    std::int16_t TamanhoBuffer() const { return tamanhoBuffer_; }
    void setTamanhoBuffer(std::int16_t v) { tamanhoBuffer_ = v; }
    std::int16_t FormaEnvioPeso() const { return formaEnvioPeso_; }
    void setFormaEnvioPeso(std::int16_t v) { formaEnvioPeso_ = v; }
    std::int16_t PosicaoInicioIndicadorPesagem() const { return posicaoInicioIndicadorPesagem_; }
    void setPosicaoInicioIndicadorPesagem(std::int16_t v) { posicaoInicioIndicadorPesagem_ = v; }
    std::int16_t TamanhoIndicadorPesagem() const { return tamanhoIndicadorPesagem_; }
    void setTamanhoIndicadorPesagem(std::int16_t v) { tamanhoIndicadorPesagem_ = v; }

    double Peso() const { return peso_; }
    bool PesoEstavel() const { return pesoEstavel_; }
    // What the assembler holds between chunks (never more than 200 characters once a whole
    // frame's length has arrived).
    const QString& StringSerial() const { return stringSerial_; }

private:
    double ExtrairPeso(const QString& s) const;
    // The weight field's value, or nothing when the field is damaged (cut short included).
    std::optional<double> lerCampoPeso(const QString& s) const;
    QString ExtrairCaracterEstabilizacao(const QString& s) const;
    double FatorDecimal() const;
    double ExtrairSequenciaPesagem(const QString& s);
    // False when the frame has no character at all to decode.
    bool ExtrairPesoProtocolo2(const QString& s, double& peso);
    bool passaTriagemProtocolo2(const QString& s) const;
    // Sequence mode: true when the frame's sequence number began a new weighing, which reads 0.
    bool iniciouNovaPesagem(const QString& s);
    // The two frame kinds, after the length gate: bracketed (capture protocol 2) and positional.
    void processarProtocolo2(const QString& s);
    void processarPosicional(const QString& s);
    void restaurar();
    void semPeso();
    void montarQuadro(const QString& str, QString& frame);
    void montarQuadroPorFim(QString& frame);

    std::int16_t posicaoCaracterEstabilizacao_ = 0;
    QString caracterPesoEstavel_;
    std::int16_t posicaoInicioPeso_ = 0;
    std::int16_t tamanhoPeso_ = 0;
    std::int16_t casasDecimaisPeso_ = 0;
    std::int16_t utilizaEstabilizacaoBalanca_ = 0;
    std::int16_t quantidadeVerificacoesPeso_ = 0;
    double pesoAnterior_ = 0;
    double pesoAnteriorChecagem_ = 0;
    double peso_ = 0;
    bool pesoEstavel_ = false;
    bool stringProcessada_ = false;
    bool pesoEstavelAnterior_ = false;
    bool pesoNaJanela_ = false;  // the fallback weight was read in the current window
    bool utilizaProtocoloPrt1_ = false;
    std::int16_t protocoloCapturaPeso_ = 0;
    QString stringSerial_;
    std::int32_t caracterInicioString_ = 0;
    std::int32_t caracterFimString_ = 0;
    platform::DateTime ultimaLeituraBalanca_;
    std::int16_t tamanhoBuffer_ = 0;
    std::int16_t formaEnvioPeso_ = 0;
    std::int16_t posicaoInicioIndicadorPesagem_ = 0;
    std::int16_t tamanhoIndicadorPesagem_ = 0;
    std::int32_t quantidadeVezesPesoVerificado_ = 0;
    std::int32_t quantidadeChecagemPeso_ = 0;
    double seqPesagemAnterior_ = 0;
    QChar decimal_{u'.'};  // the process's decimal separator, read once per frame
};

}  // namespace devices
