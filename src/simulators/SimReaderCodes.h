#pragma once
// The 25-character codes the simulated bar-code reader sends: product code (9 digits), pre-label
// id (10 digits), temperature, line type, a filler, pieces (2 digits) and a filler.
#include <QByteArray>
#include <QChar>
#include <QString>

namespace simulators {

struct SimReaderFields {
    qint64 product = 10101;   // the demo plant's first product
    qint64 preLabel = 100001; // the demo plant's first unused pre-label of line 1
    char temperature = 'R';
    char lineType = '1';
    int pieces = 1;
};

QByteArray simReaderCode(const SimReaderFields& fields);

// One line of input: "PRELABEL [PRODUCT [PIECES]]" fills those fields over the defaults; any
// other text is sent as it stands (to try codes of a wrong length, for instance). Empty for a
// blank line.
QByteArray simReaderLine(const QString& line, const SimReaderFields& defaults);

// A text typed on the command line with the escapes \r \n \t \\ and \xHH (the reader's start
// and stop characters); throws std::invalid_argument.
QByteArray simUnescape(const QString& text);

}  // namespace simulators
