#include "station/ArquivoLog.h"

#include <QTextStream>

namespace station {

ArquivoLog::ArquivoLog(QString caminho, qint64 limiteBytes, int antigos)
    : caminho_(std::move(caminho)), limite_(limiteBytes), antigos_(antigos) {
    abrir();
}

bool ArquivoLog::abrir() {
    arquivo_.setFileName(caminho_);
    if (arquivo_.open(QIODevice::WriteOnly | QIODevice::Append)) return true;
    erro_ = arquivo_.errorString();
    return false;
}

void ArquivoLog::escrever(const QStringList& linhas) {
    if (!aberto() || linhas.isEmpty()) return;
    QByteArray dados;
    for (const QString& l : linhas) dados += l.toUtf8() + '\n';
    if (arquivo_.size() > 0 && arquivo_.size() + dados.size() > limite_) girar();
    if (!aberto()) return;
    if (arquivo_.write(dados) != dados.size() || !arquivo_.flush()) {
        // A full disk must not stop the station: the log on screen goes on.
        erro_ = arquivo_.errorString();
        QTextStream(stderr) << "esteira: cannot write the log " << caminho_ << ": " << erro_ << Qt::endl;
        arquivo_.close();
    }
}

void ArquivoLog::girar() {
    arquivo_.close();
    QFile::remove(caminho_ + QLatin1Char('.') + QString::number(antigos_));
    for (int i = antigos_ - 1; i >= 1; --i)
        QFile::rename(caminho_ + QLatin1Char('.') + QString::number(i), caminho_ + QLatin1Char('.') + QString::number(i + 1));
    if (antigos_ > 0)
        QFile::rename(caminho_, caminho_ + QStringLiteral(".1"));
    else
        QFile::remove(caminho_);
    abrir();
}

}  // namespace station
