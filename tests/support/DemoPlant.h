#pragma once
// A label job on the demo plant: line 1 of the demo workstation, printing to a file in the
// scratch folder, with the operator's messages recorded.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "labels/JobContext.h"
#include "platform/MessageService.h"
#include "support/PlantFixture.h"

namespace platform {
// Readable failures for message comparisons.
inline void PrintTo(const RecordedMessage& m, std::ostream* os) {
    *os << "{" << static_cast<int>(m.kind) << ", \"" << m.text.toStdString() << "\", " << m.fontSize << ", "
        << m.errorSound << "}";
}
}  // namespace platform

class DemoPlant : public PlantFixture {
protected:
    DemoPlant() : PlantFixture(Plant::Demo) {}

    static void SetUpTestSuite() {
        PlantFixture::SetUpTestSuite();
        // The demo plant's station parameters belong to this workstation.
        qputenv("ClientName", "ESTEIRA-DEMO");
    }

    void SetUp() override {
        PlantFixture::SetUp();
        platform::clearRecordedMessages();
        job.etiqueta.idLinhaProducao = 1;
        job.etiqueta.codigoEmpresa = 1;
        job.etiqueta.portaImpressora = porta;
    }

    // A template layout (novo = 1) or a register-and-field one (novo = 0).
    void layout(double id, const QString& dados, const QString& t203, const QString& t300 = {},
                const QString& t600 = {}, int novo = 1) {
        exec("INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta, "
             "layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES (:id, 'TESTE', :s, 1, :n, :a, :b, :c)",
             {{"id", id}, {"s", dados}, {"n", novo}, {"a", t203}, {"b", t300}, {"c", t600}});
    }

    static std::vector<platform::RecordedMessage> mensagens() { return platform::recordedMessages(); }
    static platform::RecordedMessage mensagemPadrao(const QString& texto, int fonte) {
        return {platform::MessageKind::Standard, QString(), texto, fonte, true};
    }

    QString porta = tmp.path("etiqueta.prn");
    labels::JobContext job;
};
