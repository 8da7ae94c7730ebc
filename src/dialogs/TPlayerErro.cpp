#include "dialogs/TPlayerErro.h"

#include <QCoreApplication>
#include <QDir>

namespace dialogs {

QString ArquivoSomErro() {
    const QString configured = qEnvironmentVariable("ESTEIRA_SOM_ERRO");
    if (!configured.isEmpty()) return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Erro.wav"));
}

bool TPlayerErro::Play() { return false; }

}  // namespace dialogs
