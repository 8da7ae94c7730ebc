#pragma once
// `esteira sim printer` on a free port of 127.0.0.1, storing the labels in a scratch folder, with
// any further options given.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/TempDir.h"

class SimPrinterProcess {
public:
    explicit SimPrinterProcess(const QStringList& opcoes = {});
    ~SimPrinterProcess();

    bool running() const { return porta_ > 0; }
    quint16 porta() const { return porta_; }
    QString url() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(porta_); }
    QString uriSocket() const { return QStringLiteral("socket://127.0.0.1:%1").arg(porta_); }

    // The next line it prints; empty when it printed none in a long while or ended.
    QString linha();
    // The contents of the next n labels it reports, in their order; fewer when they do not come.
    QList<QByteArray> etiquetas(int n);

    QProcess& processo() { return proc_; }

private:
    TempDir pasta_;
    QProcess proc_;
    quint16 porta_ = 0;
};
