#pragma once
// A port, device or file written as a file: rewritten for every label.
#include <QFile>

#include "labels/SaidaImpressora.h"

namespace labels {

class SaidaArquivo final : public SaidaImpressora {
public:
    explicit SaidaArquivo(const QString& caminho) : arquivo_(caminho) {}
    bool abrir() override;
    bool escrever(const QByteArray& dados) override;
    bool fechar() override;

private:
    QFile arquivo_;
};

}  // namespace labels
