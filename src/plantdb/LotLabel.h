#pragma once
// Printed identifier of a separation lot (KORVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE), built from
// the destination's lot format. Letters of the format stand for parts of the lot, a run's length
// being the width: DD day, MM month, AA or YY year (2 or 4 letters), JJJ day of the year,
// P... product code and S... lot sequence (zero-filled, never cut); other characters are copied.
// A blank format means "DDMMAA-PPPPPP-SSS".
#include <QDate>
#include <QString>

namespace plantdb {

QString lotLabel(const QDate& day, const QString& productCode, long long sequence, const QString& format);

}  // namespace plantdb
