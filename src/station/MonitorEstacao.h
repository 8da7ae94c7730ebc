#pragma once
// The station log (mmMonitorar): one line per message, stamped with the local time of the call
// ("dd/mm/yyyy hh:mm:ss:zzz: message"). Any thread may log; the lines reach the memo on the
// window's thread in the order they were produced.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

class QPlainTextEdit;

namespace station {

class MonitorEstacao : public QObject {
    Q_OBJECT
public:
    // memo: where the lines go; lives on the thread of this object.
    MonitorEstacao(QPlainTextEdit* memo, QObject* parent = nullptr);

    // Stamps the line now; from any thread.
    void Monitoragem(const QString& mensagem);
    // Empties the memo and drops the lines not shown yet; on the object's thread.
    void limpar();
    // Shows the lines still pending; on the object's thread.
    void descarregar();

    static QString linha(const QString& mensagem);  // the stamped line for now

private:
    QPointer<QPlainTextEdit> memo_;
    std::mutex mutex_;
    QStringList pendentes_;  // guarded by mutex_
    bool agendado_ = false;  // a flush is queued; guarded by mutex_
    // Lives as long as this object; a queued flush holds a weak reference and finds it gone.
    std::shared_ptr<MonitorEstacao*> vivo_ = std::make_shared<MonitorEstacao*>(this);
};

}  // namespace station
