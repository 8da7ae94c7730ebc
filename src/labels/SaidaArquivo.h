#pragma once
// A port, device or file written as a file: rewritten for every label. A device (a parallel or
// serial port, /dev/null, a pipe) is opened as it is; a file is created afresh for each label,
// never through a link and only in a folder of this user's.
#include <QFile>

#include "labels/SaidaImpressora.h"

namespace labels {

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
