/*
 * Turns a column, a letter case, an operator and the typed text into one WHERE line and the value
 * to bind to it. CondicaoPesquisa changes the column expression and the value alike, so both sides
 * compare in the same case, then lets Predicado choose the comparison.
 */
#include "dialogs/SearchPredicate.h"

#include <stdexcept>

#include "dialogs/SearchStatement.h"

namespace dialogs {

TPredicado Predicado(const QString& operador, const QString& valor) {
    const QString param = ':' + kSearchParam;
    if (operador == kContendo) return {"LIKE " + param, '%' + valor + '%'};
    if (operador == kIniciado) return {"LIKE " + param, valor + '%'};
    if (operador == kFinalizado) return {"LIKE " + param, '%' + valor};
    if (kComparisons.contains(operador)) return {operador + ' ' + param, valor};
    throw std::invalid_argument("Operador de pesquisa desconhecido: \"" + operador.toStdString() + "\"");
}

TPredicado CondicaoPesquisa(const QString& coluna, TCaixaPesquisa caixa, const QString& operador,
                            const QString& texto) {
    QString expression = quotedColumn(coluna);
    QString valor = texto;
    switch (caixa) {
    case TCaixaPesquisa::Maiusculas:
        expression = "Upper(" + expression + ")";
        valor = valor.toUpper();
        break;
    case TCaixaPesquisa::Minusculas:
        expression = "Lower(" + expression + ")";
        valor = valor.toLower();
        break;
    case TCaixaPesquisa::Identico:
        break;
    }
    // Trimming comes before the wildcards go on: column NOME, Maiusculas, Contendo and " ana "
    // give WHERE Upper("NOME") LIKE :PESQUISA_VALOR, bound to %ANA%.
    const TPredicado predicado = Predicado(operador, valor.trimmed());
    return {"WHERE " + expression + ' ' + predicado.text, predicado.value};
}

}  // namespace dialogs
