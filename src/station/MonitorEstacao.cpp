#include "station/MonitorEstacao.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QThread>

#include "platform/MainThread.h"

namespace station {

MonitorEstacao::MonitorEstacao(QPlainTextEdit* memo, QObject* parent) : QObject(parent), memo_(memo) {}

QString MonitorEstacao::linha(const QString& mensagem) {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")) + QStringLiteral(": ") +
           mensagem;
}

void MonitorEstacao::Monitoragem(const QString& mensagem) {
    const bool aqui = QThread::currentThread() == thread();
    bool agendar = false;
    {
        // Stamped under the lock, so the lines are in time order too.
        std::lock_guard lock(mutex_);
        pendentes_.append(linha(mensagem));
        if (!aqui && !agendado_) agendado_ = agendar = true;
    }
    if (aqui)
        descarregar();
    else if (agendar)
        // The platform's queue, whose hand-over the thread checks can follow.
        platform::queue([vivo = std::weak_ptr<MonitorEstacao*>(vivo_)] {
            if (const auto m = vivo.lock()) (*m)->descarregar();
        });
}

void MonitorEstacao::descarregar() {
    QStringList linhas;
    {
        std::lock_guard lock(mutex_);
        linhas.swap(pendentes_);
        agendado_ = false;
    }
    if (!memo_) return;
    for (const QString& l : linhas) memo_->appendPlainText(l);
}

void MonitorEstacao::limpar() {
    {
        std::lock_guard lock(mutex_);
        pendentes_.clear();
    }
    if (memo_) memo_->clear();
}

}  // namespace station
