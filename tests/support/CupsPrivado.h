#pragma once
// A private print server for the tests: cupsd with its own configuration under a scratch
// folder, listening on a unix socket only, started as root and stopped by its pid. Its log goes
// to a file, so no thread has to drain it.
#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/TempDir.h"

class CupsPrivado {
public:
    // Why no private server can run here (not root, no cupsd); empty when one can.
    static QString impedimento();

    CupsPrivado();  // returns once it listens, or has failed
    ~CupsPrivado();
    CupsPrivado(const CupsPrivado&) = delete;
    CupsPrivado& operator=(const CupsPrivado&) = delete;

    bool ativo() const { return pronto_; }
    QString socket() const { return pasta_.path("cups.sock"); }
    // What the server logged so far, for failure reports.
    QString log() const;

    // A raw queue on uri; false with the tool's output in erro.
    bool adicionarFila(const QString& nome, const QString& uri, QString* erro);
    bool definirPadrao(const QString& nome, QString* erro);

private:
    bool lpadmin(const QStringList& args, QString* erro);

    TempDir pasta_;
    QProcess cupsd_;
    bool pronto_ = false;
};
