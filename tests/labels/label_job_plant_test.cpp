// A whole label job on the demo plant, started and awaited from a worker thread while the main
// thread serves the job's screen steps.
#include <QFile>

#include "support/BoxesFixture.h"
#include "labels/SecaoCriticaEtiqueta.h"
#include "labels/TGeraEtiquetaTesteira.h"
#include "support/WorkerLoop.h"

namespace {

class LabelJobOnThePlant : public BoxesFixture {
protected:
    // Prints etq with layout 1 at a port file, on a worker thread, and waits for the job's end.
    std::shared_ptr<labels::TGeraEtiquetaTesteira> imprimir(labels::TEtiqueta etq) {
        etq.imprimeTesteira = true;
        etq.idLayoutImpressao = 1;
        etq.portaImpressora = porta;
        std::shared_ptr<labels::TGeraEtiquetaTesteira> job;
        runOnWorker([&] {
            job = labels::TGeraEtiquetaTesteira::CriarEtq(etq, false);
            job->aguardarTermino();
        });
        return job;
    }

    QString porta = tmp.path("etiqueta.prn");
};

TEST_F(LabelJobOnThePlant, ThreeLabelsRecordThreeBoxesAndPrintEachWithItsOwnNumber) {
    labels::TEtiqueta etq = etiquetaValida();
    etq.qtdEtiquetas = 3;
    const auto job = imprimir(etq);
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
    QFile impresso(porta);
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly));
    const QString label = QString::fromUtf8(impresso.readAll());
    EXPECT_TRUE(label.contains(caixas.rows[2][0].toString())) << qPrintable(label);
    EXPECT_TRUE(label.endsWith("^XZ\r\n"));

    ASSERT_TRUE(labels::SecaoCriticaEtiqueta().try_lock());
    labels::SecaoCriticaEtiqueta().unlock();
}

TEST_F(LabelJobOnThePlant, ALabelWithoutABoxNumberIsShownAndNeitherRecordedNorPrinted) {
    // The company appends the factory code, and the line has none.
    exec("update korva_pcp.linha_producao set codigo_fabrica = null where id_linha_producao = 1");
    exec("update korva_pcp.parametro_numero_etiqueta set imprime_empresa = 1");
    const int antes = count("select count(*) from korva_pcp.lote_entrada");
    labels::TEtiqueta etq = etiquetaValida();
    etq.numeroCaixa.clear();
    const auto job = imprimir(etq);
    ASSERT_TRUE(job->processoTerminado());
    const platform::RecordedMessage semNumero{platform::MessageKind::Standard, QString(), labels::kSemNumeroCaixa, 20,
                                              true};
    EXPECT_EQ(mensagens(), std::vector{semNumero});
    EXPECT_FALSE(job->etiqueta.retornoValidacaoTesteira);
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada"), antes);
    EXPECT_FALSE(QFile::exists(porta));
}

}  // namespace
