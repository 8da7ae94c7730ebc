#pragma once
// Field definitions of register-and-field layouts and the select-list expression of each field,
// so that the database formats every field of the label.
#include <QString>
#include <vector>

#include "sql/Query.h"

namespace labels {

struct CampoLayout {
    int ordemRegistro = 0;  // names the output line: alias X<ordem>
    int fixo = 0;           // 1: fixed-width register, fields padded to tamanho
    QString tipo;           // "V" data column, "U" data column of hexadecimal UTF-16, else constant
    QString formato;        // database picture format for numbers and dates
    int tamanho = 0;
    QString conteudo;       // constant text or the data column's exact name
    int eliminaEspacoVazio = 0;  // 1: trim instead of padding

    bool variavel() const { return tipo == QLatin1String("V") || tipo == QLatin1String("U"); }
    bool unicode() const { return tipo == QLatin1String("U"); }
};

// The layout's fields ordered by register, then field order.
std::vector<CampoLayout> lerCamposLayout(const QString& databaseName, double idLayout);

// Text as an SQL string literal and as a quoted identifier; quotes inside are doubled, so a
// name can never leave its quotes.
QString literalSql(const QString& text);
QString identificadorSql(const QString& name);

// The expression of one field, typed by its column in the opened data query; empty for a column
// of a type that is not printed. Sets impressaoDll for a Unicode field. Throws sql::Error when
// the data query has no column of that exact name.
QString MontarColunaCampo(const CampoLayout& campo, const sql::Query& dados, bool& impressaoDll);

}  // namespace labels
