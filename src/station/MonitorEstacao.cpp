#include "station/MonitorEstacao.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QThread>

#include "platform/MainThread.h"

namespace station {

MonitorEstacao::MonitorEstacao(QPlainTextEdit* memo, QObject* parent) : QObject(parent), memo_(memo) {
    // A shift's log must not grow without end: older lines leave the screen (the file keeps them).
    if (memo_) memo_->setMaximumBlockCount(kLinhasNoMonitor);
}

// The lines still pending reach the file before it closes.
MonitorEstacao::~MonitorEstacao() {
    if (!arquivo_) return;
    std::lock_guard lock(mutex_);
    arquivo_->escrever(pendentes_);
}

bool MonitorEstacao::gravarEm(const QString& arquivo, QString* erro) {
    auto novo = std::make_unique<ArquivoLog>(arquivo);
    if (!novo->aberto()) {
        if (erro) *erro = novo->erro();
        return false;
    }
    arquivo_ = std::move(novo);
    return true;
}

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
    if (arquivo_) arquivo_->escrever(linhas);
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
