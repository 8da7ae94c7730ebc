#include "simulators/SimLinhasDoScript.h"

#include <QFile>
#include <stdexcept>

namespace simulators {

QStringList simLinhasDoScript(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + arquivo + ": " + f.errorString()).toStdString());
    QStringList linhas;
    for (QString l : QString::fromUtf8(f.readAll()).split('\n')) {
        if (l.endsWith('\r')) l.chop(1);
        if (!l.trimmed().isEmpty()) linhas << l;
    }
    return linhas;
}

}  // namespace simulators
