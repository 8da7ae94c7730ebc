#pragma once
// A port, device or file written as a file: rewritten for every label. A device (a parallel or
// serial port, /dev/null, a pipe) is opened as it is; a file is created afresh for each label,
// never through a link and only in a folder of this user's.
#include <QFile>

#include "labels/SaidaImpressora.h"

namespace labels {

// A serial port or other device opened for writing and reading, non-blocking, by the same rules
// (links only to a device and only from a folder nobody else can plant them in); never a file.
// The descriptor, or -1 with the reason in erro.
int abrirPortaLeituraEscrita(const QString& caminho, QString& erro);

class SaidaArquivo final : public SaidaImpressora {
public:
    explicit SaidaArquivo(const QString& caminho) : caminho_(caminho) {}
    bool abrir() override;
    bool escrever(const QByteArray& dados) override;
    bool fechar() override;

private:
    QString caminho_;
    QFile arquivo_;
};

}  // namespace labels
