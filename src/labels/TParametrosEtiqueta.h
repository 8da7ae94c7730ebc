#pragma once
// The named, typed values that carry a box's data into a template layout's data query, and the
// routine that prints the template's labels with them.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "sql/Value.h"

namespace labels {

// Field-type codes of the data layer, as a parameter's kind is given.
enum TipoDados : int { ftString = 1, ftInteger = 3, ftFloat = 6, ftDateTime = 11 };

struct TParametrosEtiqueta {
    QString nome;  // as it occurs in the data query
    sql::Value valor;
    int tipoDados = ftString;

    // valor converted to the kind; throws when it cannot be (a text that is no number, say).
    sql::Value valorTipado() const;
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// Owns its entries; they live as long as the list.
class TParametrosEtiquetaList {
public:
    TParametrosEtiquetaList() = default;
    TParametrosEtiquetaList(const TParametrosEtiquetaList&) = delete;
    TParametrosEtiquetaList& operator=(const TParametrosEtiquetaList&) = delete;
    TParametrosEtiquetaList(TParametrosEtiquetaList&&) = default;
    TParametrosEtiquetaList& operator=(TParametrosEtiquetaList&&) = default;

    // Appends the entry and returns its index.
    int Add(std::unique_ptr<TParametrosEtiqueta> Value);
    int Add(const QString& nome, const sql::Value& valor, int tipoDados);
    // Throws std::out_of_range for an index outside the list.
    PParametrosEtiqueta Get(int Index) const;
    PParametrosEtiqueta Items(int Index) const { return Get(Index); }
    // The first entry whose name equals ParamName, both upper-cased; nullptr when none does.
    PParametrosEtiqueta GetParam(const QString& ParamName) const;
    PParametrosEtiqueta Params(const QString& ParamName) const { return GetParam(ParamName); }
    int Count() const { return static_cast<int>(itens_.size()); }

    // Prints one label per row of layout idLayout's data query on porta: the template of the
    // station's printer resolution (or of resolucao when given) with its markers filled; the
    // values print as text (see TextoEtiqueta::zpl).
    // sqlSubstituta, when not empty, replaces the layout's data query. True when every row was
    // sent; throws ErroImpressao (or the data layer's error) otherwise, with the rows already
    // sent left printed.
    bool ImprimirEtiquetaZPL(const QString& porta, const QString& sqlSubstituta,
                             const QString& resolucao, double idLayout) const;

    // Called with each label's filled text and the resolution code it was filled for; false
    // stops after that label.
    using AoComporEtiqueta = std::function<bool(const QString& texto, const QString& resolucao)>;
    // Fills the labels ImprimirEtiquetaZPL would print, with the same checks and errors, and hands
    // each to cadaEtiqueta instead of a printer; nothing is sent or written.
    void ComporEtiquetasZPL(const QString& sqlSubstituta, const QString& resolucao, double idLayout,
                            const AoComporEtiqueta& cadaEtiqueta) const;

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> itens_;
};

}  // namespace labels
