#include "support/SimPrinterProcess.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// Only guards against a simulator that never answers; it normally answers at once.
constexpr int kEsperaMs = 30000;
}  // namespace

SimPrinterProcess::SimPrinterProcess(const QStringList& opcoes) {
    proc_.setProgram(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"));
    proc_.setArguments(QStringList{"sim", "printer", "--tcp", "127.0.0.1:0", "--out", pasta_.path("labels")} + opcoes);
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start();
    if (!proc_.waitForStarted(kEsperaMs)) return;
    static const QRegularExpression re(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$"));
    const auto m = re.match(linha());
    if (m.hasMatch()) porta_ = static_cast<quint16>(m.captured(1).toUInt());
}

SimPrinterProcess::~SimPrinterProcess() {
    if (proc_.state() == QProcess::NotRunning) return;
    proc_.terminate();  // SIGTERM to its pid
    if (!proc_.waitForFinished(kEsperaMs)) proc_.kill();
    proc_.waitForFinished(kEsperaMs);
}

QString SimPrinterProcess::linha() {
    while (!proc_.canReadLine()) {
        if (!proc_.waitForReadyRead(kEsperaMs)) return {};
    }
    return QString::fromUtf8(proc_.readLine()).trimmed();
}

QList<QByteArray> SimPrinterProcess::etiquetas(int n) {
    static const QRegularExpression re(QStringLiteral("^label \\d+: \\d+ bytes from \\S+ -> (.+)$"));
    QList<QByteArray> out;
    while (out.size() < n) {
        const QString l = linha();
        const auto m = re.match(l);
        if (!m.hasMatch()) break;
        QFile f(m.captured(1));
        if (!f.open(QIODevice::ReadOnly)) break;
        out << f.readAll();
    }
    return out;
}
