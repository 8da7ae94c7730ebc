#pragma once
// The station log (mmMonitorar): one line per message, stamped with the local time of the call
// ("dd/mm/yyyy hh:mm:ss:zzz: message"). Any thread may log; the lines reach the memo on the
// window's thread in the order they were produced. The memo keeps the newest kLinhasNoMonitor
// lines; every line also goes to the log file when one is set.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

#include "station/ArquivoLog.h"

class QPlainTextEdit;

namespace station {

class MonitorEstacao : public QObject {
    Q_OBJECT
public:
    static constexpr int kLinhasNoMonitor = 5000;

    // memo: where the lines go; lives on the thread of this object.
    MonitorEstacao(QPlainTextEdit* memo, QObject* parent = nullptr);
    ~MonitorEstacao() override;

    // Every line from now on also goes to this file (appended, rotated by size). False, with the
    // reason in `erro`, when it cannot be opened; the log on screen goes on either way.
    bool gravarEm(const QString& arquivo, QString* erro = nullptr);

    // Stamps the line now; from any thread.
    void Monitoragem(const QString& mensagem);
    // Empties the memo and drops the lines not shown yet; on the object's thread.
    void limpar();
    // Shows the lines still pending; on the object's thread.
    void descarregar();

    static QString linha(const QString& mensagem);  // the stamped line for now

private:
    QPointer<QPlainTextEdit> memo_;
    std::unique_ptr<ArquivoLog> arquivo_;  // this object's thread
    std::mutex mutex_;
    QStringList pendentes_;  // guarded by mutex_
    bool agendado_ = false;  // a flush is queued; guarded by mutex_
    // Lives as long as this object; a queued flush holds a weak reference and finds it gone.
    std::shared_ptr<MonitorEstacao*> vivo_ = std::make_shared<MonitorEstacao*>(this);
};

}  // namespace station
