#pragma once
// Number format models as TO_CHAR and TO_NUMBER read them.
#include <QString>
#include <algorithm>
#include <optional>
#include <string>

#include "sql/sqlite/OracleNumberFormat.h"

namespace sql::oracle::numbermodel {

// A parsed number format model.
struct Model {
    enum class Special { None, TextMinimum, TextScientific, Roman, Hex };
    enum class Sign { Auto, Leading, Trailing, Minus, Brackets };

    Special special = Special::None;
    Sign sign = Sign::Auto;
    bool fm = false;
    bool blankZero = false;
    bool scientific = false;
    bool lower = false;   // rn, x
    QString currency;     // $, L, C, U, printed before the digits
    std::string intElems; // '9', '0', 'G', ','
    std::string fracElems;
    bool hasDecimal = false;
    bool decimalIsD = false;
    int shift = 0;        // digits after V
    int hexDigits = 0;
    bool hexZeros = false;

    int digitCount() const {
        return static_cast<int>(std::count_if(intElems.begin(), intElems.end(),
                                              [](char c) { return c == '9' || c == '0'; }));
    }
    int width() const {
        if (special == Special::Hex) return hexDigits + (fm ? 0 : 1);
        if (special == Special::Roman) return 15;
        int w = static_cast<int>(intElems.size() + fracElems.size()) + (hasDecimal ? 1 : 0) +
                static_cast<int>(currency.size()) + (scientific ? 4 : 0);
        return w + (sign == Sign::Brackets ? 2 : 1);
    }
};

[[noreturn]] void invalidModel();  // ORA-01481
std::optional<Model> parseModel(const QString& f, const NumericChars& nls);
// The parsed model; an invalid one raises ORA-01481.
Model requireModel(const QString& fmt, const NumericChars& nls);

}  // namespace sql::oracle::numbermodel
