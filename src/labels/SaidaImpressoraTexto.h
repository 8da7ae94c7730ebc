#pragma once
// The text printer of the current printer: the label goes as a job that the print system types
// itself, so a raw queue passes it through and a driver queue renders the text.
#include "labels/TrabalhoCups.h"
#include "labels/SaidaImpressora.h"

namespace labels {

class SaidaImpressoraTexto final : public SaidaImpressora {
public:
    bool abrir() override;
    bool escrever(const QByteArray& dados) override;
    bool fechar() override;

private:
    cups::TrabalhoCups trabalho_;
    bool aberta_ = false;
    bool incompleto_ = false;
};

}  // namespace labels
