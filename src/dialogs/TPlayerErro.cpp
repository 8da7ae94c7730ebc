#include "dialogs/TPlayerErro.h"

#include <QCoreApplication>
#include <QDir>

QString ArquivoSomErro() {
    const QString configured = qEnvironmentVariable("ESTEIRA_SOM_ERRO");
    if (!configured.isEmpty()) return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Erro.wav"));
}

bool TPlayerErro::Play() { return false; }
