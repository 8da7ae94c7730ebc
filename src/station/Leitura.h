#pragma once
// The reading of one box as its source delivers it: the reading string the journal stores, taken
// apart into its fields, and what the source already found wrong with it. The rules of what each
// field the station uses must hold live here, so every source's reading is judged the same way.
#include <QString>
#include <optional>

#include "station/ErroCaixa.h"

namespace station {

struct Leitura {
    // The reading string (FRetorno): product 1-9, pre-label 10-19, temperature 20, line type 21,
    // pieces 23-24, gross grams from 26 followed by "g". Empty: no box this turn.
    QString texto;
    QString produto, preEtiqueta, temperatura, tipoLinha, pecas;
    QString gramas;  // from position 26, its first "g" removed

    ErroCaixa erro;  // a fault of the device or of the reading itself
    // The line the source found for the pre-label (0: none) and that line's error-label choice.
    int linhaProducao = 0;
    std::optional<int> imprimeEtiquetaErro;

    // What the journal's string_plc keeps: a longer text is no reading.
    static constexpr qsizetype kTamanhoMaximo = 200;

    bool vazia() const { return texto.isEmpty(); }

    // A reading string taken apart by positions. One longer than kTamanhoMaximo is a failed box
    // (longaDemais).
    static Leitura doTexto(const QString& texto);
    // A box that failed before its checks (a controller's "NO LEIDO", a PLC read that failed, a
    // malformed message); texto, when there is one, is what the journal keeps of it (cut to
    // kTamanhoMaximo).
    static Leitura falha(const ErroCaixa& erro, const QString& texto = {});
    // A text too long to be a reading: ERROR_0019 with its start, which the journal keeps.
    static Leitura longaDemais(const QString& texto);
    // What the journal can keep of a text.
    static QString cortada(const QString& texto) { return texto.left(kTamanhoMaximo); }

    // Whether the product (1-9) and pre-label (10-19) fields of a reading string are digits.
    static bool camposNumericos(const QString& texto);

    // The fields' rules. Product: nine digits. Pre-label: ten digits.
    static bool produtoLegivel(const QString& campo);
    static bool preEtiquetaLegivel(const QString& campo);
    // The gross weight in grams: from position 26, digits (a decimal part after the process's
    // decimal separator allowed), closed by one "g" that ends the reading. Nothing when the
    // weight is damaged or missing.
    std::optional<double> pesoGramas() const;
    // The piece count: two digits. A blank field (spaces, or none) reads 0; nothing when damaged.
    std::optional<int> quantidadePecas() const;
    bool pecasEmBranco() const { return pecas.trimmed().isEmpty(); }
    // The count of a pieces field its check let through (digits, or blank as 0).
    static int numeroPecas(const QString& campo);
};

}  // namespace station
