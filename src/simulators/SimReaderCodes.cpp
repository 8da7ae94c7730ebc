#include "simulators/SimReaderCodes.h"

#include "simulators/SimBadInput.h"

#include <QRegularExpression>


namespace simulators {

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

QByteArray simUnescape(const QString& text) {
    const QByteArray in = text.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size()) throw simBadInput("\"" + text + "\" ends with a lone backslash");
        switch (in[i]) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case 'x': {
                bool ok = false;
                const int v = in.mid(i + 1, 2).toInt(&ok, 16);
                if (!ok || i + 2 >= in.size()) throw simBadInput("bad \\x escape in \"" + text + "\"");
                out += static_cast<char>(v);
                i += 2;
                break;
            }
            default:
                throw simBadInput("unknown escape in \"" + text + "\"");
        }
    }
    return out;
}

}  // namespace simulators
