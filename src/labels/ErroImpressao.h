#pragma once
// A label that could not be printed, with the text the operator is shown.
#include <QString>
#include <exception>
#include <stdexcept>

namespace labels {

class ErroImpressao : public std::runtime_error {
public:
    // motivo: why the printer did not take the label, in its words, when it told (see
    // SaidaImpressora::erro).
    explicit ErroImpressao(const QString& mensagem, const QString& motivo = {})
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem), motivo_(motivo) {}
    const QString& mensagem() const { return mensagem_; }
    const QString& motivo() const { return motivo_; }

private:
    QString mensagem_;
    QString motivo_;
};

// A label that cannot be produced for this box at all: besides the message, its box is cancelled
// with the reason code ("02-", "03-") that the register-and-field layouts give the same failure.
class EtiquetaRecusada : public ErroImpressao {
public:
    EtiquetaRecusada(const QString& codigo, const QString& mensagem) : ErroImpressao(mensagem), codigo_(codigo) {}
    QString motivo() const { return codigo_ + mensagem(); }

private:
    QString codigo_;
};

// The error's own text as the operator reads it (the database's message for a failed statement).
QString textoDoErro(const std::exception& erro);

}  // namespace labels
