// A whole label job on the demo plant, started and awaited from a worker thread while the main
// thread serves the job's screen steps.
#include <QFile>

#include "support/BoxesFixture.h"
#include "labels/SecaoCriticaEtiqueta.h"
#include "labels/TGeraEtiquetaTesteira.h"
#include "support/WorkerLoop.h"

namespace {

class LabelJobOnThePlant : public BoxesFixture {};

TEST_F(LabelJobOnThePlant, ThreeLabelsRecordThreeBoxesAndPrintEachWithItsOwnNumber) {
    labels::TEtiqueta etq = etiquetaValida();
    etq.qtdEtiquetas = 3;
    etq.imprimeTesteira = true;
    etq.idLayoutImpressao = 1;
    etq.portaImpressora = tmp.path("etiqueta.prn");
    std::shared_ptr<labels::TGeraEtiquetaTesteira> job;
    runOnWorker([&] {
        job = labels::TGeraEtiquetaTesteira::CriarEtq(etq, false);
        job->aguardarTermino();
    });
    ASSERT_TRUE(job->processoTerminado());
    EXPECT_TRUE(mensagens().empty()) << qPrintable(mensagens().front().text);
    EXPECT_TRUE(job->etiqueta.retornoValidacaoTesteira);

    const sql::ResultSet caixas = query(
        "select numero_caixa from korva_pcp.lote_entrada where id_tabela_pcp = 1 and numero_caixa is not null "
        "order by id_lote_entrada");
    ASSERT_EQ(caixas.rows.size(), 3u);
    EXPECT_EQ(caixas.rows[0][0].toString(), "0000007712");
    EXPECT_NE(caixas.rows[1][0].toString(), caixas.rows[2][0].toString());
    // Each label rewrites the port; the last one carries the third box's number.
    QFile porta(etq.portaImpressora);
    ASSERT_TRUE(porta.open(QIODevice::ReadOnly));
    const QString label = QString::fromUtf8(porta.readAll());
    EXPECT_TRUE(label.contains(caixas.rows[2][0].toString())) << qPrintable(label);
    EXPECT_TRUE(label.endsWith("^XZ\r\n"));

    ASSERT_TRUE(labels::SecaoCriticaEtiqueta().try_lock());
    labels::SecaoCriticaEtiqueta().unlock();
}

}  // namespace
