#include "sql/SqlText.h"

#include <QFile>

#include "sql/Error.h"

namespace sql {

QString sqlText(const QString& resourcePath) {
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QString("Texto SQL \"%1\" não encontrado.").arg(resourcePath));
    QString text = QString::fromUtf8(f.readAll());
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    return text;
}

}  // namespace sql
