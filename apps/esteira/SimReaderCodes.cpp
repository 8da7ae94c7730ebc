/*
 * Turns a typed line into the bytes of a reader code: simReaderLine picks out the numbers, fills
 * gaps from the defaults and has simReaderCode lay them out in fixed-width fields.
 */
#include "SimReaderCodes.h"

#include <QRegularExpression>

// The widths add up to 25: 9 + 10 + 1 + 1 + 1 + 2 + 1. Product 10101, pre-label 100001, R, 1 and
// one piece give 0000101010000100001R10010. A number too wide for its field is cut to its leading
// digits, so callers must keep values in range.
QByteArray simReaderCode(const SimReaderFields& f) {
    QByteArray code;
    code += QByteArray::number(f.product).rightJustified(9, '0', true);
    code += QByteArray::number(f.preLabel).rightJustified(10, '0', true);
    code += f.temperature;
    code += f.lineType;
    code += '0';
    code += QByteArray::number(f.pieces).rightJustified(2, '0', true);
    code += '0';
    return code;
}

QByteArray simReaderLine(const QString& line, const SimReaderFields& defaults) {
    // The digit limits equal the field widths, so a matched number is never cut. A line that does
    // not match, such as one with an 11-digit number, is sent as its own UTF-8 text; a blank line
    // gives an empty result.
    static const QRegularExpression fields(
        QStringLiteral("^\\s*(\\d{1,10})(?:\\s+(\\d{1,9})(?:\\s+(\\d{1,2}))?)?\\s*$"));
    if (line.trimmed().isEmpty()) return {};
    const QRegularExpressionMatch m = fields.match(line);
    if (!m.hasMatch()) return line.toUtf8();
    SimReaderFields f = defaults;
    f.preLabel = m.captured(1).toLongLong();
    if (m.hasCaptured(2)) f.product = m.captured(2).toLongLong();
    if (m.hasCaptured(3)) f.pieces = m.captured(3).toInt();
    return simReaderCode(f);
}
