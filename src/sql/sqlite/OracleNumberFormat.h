#pragma once
// Oracle's NUMBER as text: the plain form of TO_CHAR(n), number format models and TO_NUMBER.
#include <QString>

#include "platform/Decimal.h"

namespace sql::oracle {

struct NumericChars {
    QChar decimal = u'.';
    QChar group = u',';
    QString currency = QStringLiteral("$");
};

// Session setting such as ".," (decimal then group).
NumericChars numericChars(const QString& setting);
// A TO_CHAR/TO_NUMBER nlsparams text: NLS_NUMERIC_CHARACTERS = ',.' and NLS_CURRENCY = 'R$'
// (single or double quotes); other NLS_ parameters are accepted and ignored.
NumericChars parseNlsParams(const QString& params, NumericChars fallback);

// Oracle's TO_CHAR(n): ".5", "-1234.5", "5"; `decimal` is the session's decimal character.
QString plainText(const platform::Decimal& value, QChar decimal = u'.');

// True when `fmt` is a valid number format model.
bool isNumberFormat(const QString& fmt);
// TO_CHAR(n, fmt): throws sql::Error "ORA-01481" for an invalid model.
QString formatNumber(const platform::Decimal& value, const QString& fmt, const NumericChars& nls);
// TO_NUMBER(text, fmt): throws sql::Error "ORA-01722" when the text does not fit the model.
platform::Decimal parseFormattedNumber(const QString& text, const QString& fmt,
                                       const NumericChars& nls);

}  // namespace sql::oracle
