#pragma once
// GS1 data as the label writes it (element strings with an FNC1 after each one of variable
// length) turned into zint's bracketed form.
#include <QByteArray>
#include <QList>

namespace zpl {

// campos: the data between the FNC1s, the leading FNC1 left out. zint puts an FNC1 after each
// element whose AI has no predefined length, which is where the label had them. Throws
// ComandoInvalido when a part does not start with an AI.
QByteArray elementosGs1(const QList<QByteArray>& campos);

}  // namespace zpl
