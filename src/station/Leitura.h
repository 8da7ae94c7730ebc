#pragma once
// The reading of one box as its source delivers it: the reading string the journal stores, taken
// apart into its fields, and what the source already found wrong with it.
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

    bool vazia() const { return texto.isEmpty(); }

    // A reading string taken apart by positions.
    static Leitura doTexto(const QString& texto);
    // Whether the product (1-9) and pre-label (10-19) fields of a reading string are digits.
    static bool camposNumericos(const QString& texto);
    // A box that failed before its checks (a controller's "NO LEIDO", a PLC read that failed, a
    // malformed message); texto, when there is one, is what the journal keeps of it.
    static Leitura falha(const ErroCaixa& erro, const QString& texto = {});
};

}  // namespace station
