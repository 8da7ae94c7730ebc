// Filling a box's label without printing it: the text is the one the printer would get, and
// nothing is sent, written, stamped or cancelled, whether it works or not.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <mutex>
#include <optional>
#include <ostream>

#include "labels/ErroImpressao.h"
#include "labels/EtiquetasImpressas.h"
#include "labels/LayoutImpressao.h"
#include "platform/FormatSettings.h"
#include "support/DemoPlant.h"

namespace {

class ComporLayout : public DemoPlant {
protected:
    void SetUp() override {
        DemoPlant::SetUp();
        // The print folder is shared by the tests that run at once: a box number of this process.
        job.etiqueta.numeroCaixa =
            QString("CL%1P%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(QCoreApplication::applicationPid());
        exec("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, data_validade, "
             "sequencial_produto, peso, quantidade, tara_total, id_linha_producao, id_tabela_pcp) "
             "VALUES (950, :n, 45356, 45446, 3, 1234.5, 12, 0.8, 1, 1)",
             {{"n", job.etiqueta.numeroCaixa}});
        // A job that made the box would take it back on a failed label; composing never does.
        job.etiqueta.geraLoteEntrada = true;
        job.etiqueta.idLoteEntradaGerado = 950.0;
    }

    // Nothing of the box's printing happened.
    void esperarNadaEscrito(double idLayout) {
        EXPECT_FALSE(QFile::exists(porta));
        EXPECT_TRUE(mensagens().empty()) << qPrintable(mensagens().front().text);
        EXPECT_TRUE(one("SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = :id", {{"id", idLayout}})
                        .isNull());
        EXPECT_EQ(count("SELECT COUNT(*) FROM korva_pcp.lote_entrada WHERE id_lote_entrada = 950"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM korva_pcp.lote_entrada_cancelamento"), 0);
        EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/KORVA/etiqueta_" + job.etiqueta.numeroCaixa));
    }

    platform::FormatSettingsGuard formato{platform::FormatSettings{}};
};

struct Impressa {
    QString texto;
    int pontosPorMm = 0;
};

// What a printed label is announced as: the same text the panel shows for it.
std::optional<Impressa> imprimirOuvindo(labels::JobContext& job) {
    std::mutex m;
    std::optional<Impressa> ouvida;
    const int ouvinte = labels::OuvirEtiquetasImpressas([&](const QString& texto, int pontos) {
        std::lock_guard lock(m);
        if (!ouvida) ouvida = Impressa{texto, pontos};
    });
    const bool impresso = labels::ImprimirLayout(job, false);
    labels::PararDeOuvirEtiquetas(ouvinte);
    EXPECT_TRUE(impresso);
    return ouvida;
}

struct CasoDemo {
    const char* nome;
    double layout;
    const char* resolucao;  // the station's printer resolution code
};
void PrintTo(const CasoDemo& c, std::ostream* os) { *os << c.nome; }

class ComporLayoutDemo : public ComporLayout, public ::testing::WithParamInterface<CasoDemo> {};

TEST_P(ComporLayoutDemo, IsTheLabelThePrinterGetsAndWritesNothing) {
    const CasoDemo& c = GetParam();
    exec("UPDATE korva_pcp.parametro_balanca SET resolucao_impressora_zebra = :r WHERE estacao = 'ESTEIRA-DEMO'",
         {{"r", c.resolucao}});
    job.etiqueta.idLayoutImpressao = c.layout;
    const labels::EtiquetaComposta composta = labels::ComporLayout(job);
    EXPECT_TRUE(composta.texto.contains(job.etiqueta.numeroCaixa)) << qPrintable(composta.texto);
    esperarNadaEscrito(c.layout);

    const std::optional<Impressa> impressa = imprimirOuvindo(job);
    ASSERT_TRUE(impressa) << "the printed label was not announced";
    EXPECT_EQ(composta.texto, impressa->texto);
    EXPECT_EQ(labels::PontosPorMm(composta.resolucao), impressa->pontosPorMm);
}

INSTANTIATE_TEST_SUITE_P(Casos, ComporLayoutDemo,
                         ::testing::Values(CasoDemo{"Template203", 1, "1"}, CasoDemo{"Template600", 1, "3"},
                                           CasoDemo{"RegisterAndField", 2, "3"}),
                         [](const auto& info) { return std::string(info.param.nome); });

struct CasoFalha {
    const char* nome;
    double layout;
    const char* preparo;  // run before composing; nullptr: nothing
    const char* mensagem;  // %1: the box number
};
void PrintTo(const CasoFalha& c, std::ostream* os) { *os << c.nome; }

const CasoFalha kFalhas[] = {
    {"MissingLayout", 77, nullptr, "Verifique a existência do Layout Informado(77)!"},
    {"TemplateWithoutRows", 1, "UPDATE korva_pcp.lote_entrada SET numero_caixa = 'outra' WHERE id_lote_entrada = 950",
     "Etiqueta não impressa, faça a pesagem novamente.Layout (1) ! Parametros: NUMERO_CAIXA = %1\rTotal parametros: 1"},
    {"RegisterLayoutWithoutRows", 2,
     "UPDATE korva_pcp.lote_entrada SET numero_caixa = 'outra' WHERE id_lote_entrada = 950",
     "Etiqueta não impressa, faça a pesagem novamente.Layout (2) ! Parametros: NUMERO_CAIXA = %1\rTotal parametros: 1"},
    {"InactiveRegisterLayout", 2, "UPDATE korva_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 2",
     "O Layout Informado(2) encontra-se inativo! Por favor, verifique!"},
};

class ComporLayoutFalha : public ComporLayout, public ::testing::WithParamInterface<CasoFalha> {};

// The operator reads why in place of the label; the box is not taken back and nothing is shown
// in a message window.
TEST_P(ComporLayoutFalha, ThrowsTheOperatorsTextAndLeavesTheBox) {
    const CasoFalha& c = GetParam();
    if (c.preparo) exec(c.preparo);
    job.etiqueta.idLayoutImpressao = c.layout;
    try {
        labels::ComporLayout(job);
        ADD_FAILURE() << "a label was composed";
    } catch (const labels::ErroImpressao& e) {
        const QString esperada = QString::fromUtf8(c.mensagem);
        EXPECT_EQ(e.mensagem(), esperada.contains("%1") ? esperada.arg(job.etiqueta.numeroCaixa) : esperada);
    }
    esperarNadaEscrito(c.layout);
}

INSTANTIATE_TEST_SUITE_P(Casos, ComporLayoutFalha, ::testing::ValuesIn(kFalhas),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
