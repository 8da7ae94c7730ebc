#pragma once
// The station log on disk: the lines are appended as they are shown. When the file passes its
// size it becomes FILE.1 (FILE.1 becomes FILE.2, and so on; the oldest beyond the kept count
// goes), so a long shift's log never fills the disk. Used on one thread.
#include <QFile>
#include <QString>
#include <QStringList>

namespace station {

class ArquivoLog {
public:
    static constexpr qint64 kLimiteBytes = 10 * 1024 * 1024;
    static constexpr int kAntigos = 3;

    explicit ArquivoLog(QString caminho, qint64 limiteBytes = kLimiteBytes, int antigos = kAntigos);

    // Whether the file could be opened; erro() says why not.
    bool aberto() const { return arquivo_.isOpen(); }
    QString erro() const { return erro_; }
    const QString& caminho() const { return caminho_; }

    // Appends the lines and hands them to the system; a write that fails is reported once.
    void escrever(const QStringList& linhas);

private:
    bool abrir();
    void girar();

    QString caminho_;
    qint64 limite_;
    int antigos_;
    QFile arquivo_;
    QString erro_;
};

}  // namespace station
