#include "labels/ArquivoImpressao.h"

#include <QDateTime>
#include <QDir>

#include "labels/ErroImpressao.h"
#include "platform/Exceptions.h"
#include "platform/PrivateFolder.h"

namespace labels {

namespace {

constexpr int kMaximoRenomeacoes = 10;

QString pastaArquivoImpressao() {
    QString pasta = QDir::tempPath();
    if (pasta.isEmpty() || !QDir(pasta).isReadable()) pasta = QStringLiteral("C:/WINDOWS/TEMP");
    pasta += QStringLiteral("/KORVA/");
    QString erro;
    if (!platform::privateFolder(pasta, &erro))
        throw ErroImpressao(QStringLiteral("Pasta do arquivo de impressão recusada: ") + erro);
    return pasta;
}

// The box number names the file; a separator in it must not lead the file elsewhere.
QString nomeSeguro(QString numeroCaixa) {
    numeroCaixa.replace(QLatin1Char('/'), QLatin1Char('_'));
    numeroCaixa.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return numeroCaixa;
}

}  // namespace

void CriarArquivoImpressao(const QString& numeroCaixa, QFile& saida) {
    const QString base = pastaArquivoImpressao() + QStringLiteral("etiqueta_") + nomeSeguro(numeroCaixa);
    QString nome = base;
    int renomeacoes = 0;
    for (;;) {
        if (!QFile::exists(nome)) {
            saida.setFileName(nome);
            // Never an existing file: a link planted at this name must not redirect the label.
            // The label is this user's alone, like its folder, whatever the process's umask.
            if (saida.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) return;
            saida.setFileName(QString());  // not ours: whoever cleans up must not remove it
            // Taken since the look: another writer's file, so the next name; else a real failure.
            if (!QFile::exists(nome))
                throw ErroImpressao(QStringLiteral("Não foi possível criar o arquivo ") + nome);
        }
        if (renomeacoes > kMaximoRenomeacoes) throw platform::SilentAbort();
        ++renomeacoes;
        nome = base + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy_HH_mm_ss"));
    }
}

}  // namespace labels
