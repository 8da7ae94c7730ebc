#pragma once
// What a caller asks of the multiple-selection search dialog.
#include <QString>
#include <QVariant>

namespace dialogs {

enum pgStyle { pgSingle, pgWordSearch };

struct TParametrosPesquisa {
    QString Sql;                  // the caller's SELECT statement
    QVariant ResultField = 1;     // 1-based column whose value is returned
    QVariant DefaultField = 2;    // 1-based column offered first for the search
    QVariant DefaultOperator = 3; // 1-based operator offered first
    QString nomeCampoAtivo;       // column marking a row active (1) or inactive (0); empty = none
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;

    void reset() { *this = TParametrosPesquisa{}; }
};

}  // namespace dialogs
