#include "plantdb/LotLabel.h"

namespace plantdb {
namespace {

QString zeroFilled(const QString& digits, int width) {
    return digits.size() >= width ? digits : QString(width - digits.size(), '0') + digits;
}

QString yearPart(const QDate& day, int width) {
    const QString year = QString::number(day.year());
    return width >= 4 ? zeroFilled(year, width) : year.right(width);
}

}  // namespace

QString lotLabel(const QDate& day, const QString& productCode, long long sequence, const QString& format) {
    const QString fmt = format.trimmed().isEmpty() ? QStringLiteral("DDMMAA-PPPPPP-SSS") : format.trimmed();
    QString out;
    for (int i = 0; i < fmt.size();) {
        const QChar c = fmt[i].toUpper();
        int run = 1;
        while (i + run < fmt.size() && fmt[i + run].toUpper() == c) ++run;
        if (c == 'D')
            out += zeroFilled(QString::number(day.day()), run);
        else if (c == 'M')
            out += zeroFilled(QString::number(day.month()), run);
        else if (c == 'A' || c == 'Y')
            out += yearPart(day, run);
        else if (c == 'J')
            out += zeroFilled(QString::number(day.dayOfYear()), run);
        else if (c == 'P')
            out += zeroFilled(productCode, run);
        else if (c == 'S')
            out += zeroFilled(QString::number(sequence), run);
        else
            out += fmt.mid(i, run);
        i += run;
    }
    return out;
}

}  // namespace plantdb
