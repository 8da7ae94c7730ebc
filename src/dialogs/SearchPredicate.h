#pragma once
// The condition of a word search. The operator's text picks the comparison; the searched text
// always reaches the database as the bound parameter kSearchParam, never inside the statement.
#include <QString>
#include <QStringList>

namespace dialogs {

inline const QString kSearchParam = QStringLiteral("PESQUISA_VALOR");

// The operators of the word-search dialogs (each dialog lists them in its own order).
inline const QString kIniciado = QStringLiteral("Iniciado");
inline const QString kFinalizado = QStringLiteral("Finalizado");
inline const QString kContendo = QStringLiteral("Contendo");
inline const QStringList kComparisons = {"=", "<", "<=", ">", ">=", "<>"};

enum class TCaixaPesquisa { Maiusculas, Minusculas, Identico };

struct TPredicado {
    QString text;   // SQL text using :PESQUISA_VALOR
    QString value;  // what is bound to it
};

// "LIKE" with the value as a pattern for the three text operators, else the comparison itself.
// Throws std::invalid_argument for an operator that is not one of the above.
TPredicado Predicado(const QString& operador, const QString& valor);

// The condition line "WHERE <column expression> <predicate>" for a column, letter case, operator
// and the text as typed (trimmed here).
TPredicado CondicaoPesquisa(const QString& coluna, TCaixaPesquisa caixa, const QString& operador,
                            const QString& texto);

}  // namespace dialogs
