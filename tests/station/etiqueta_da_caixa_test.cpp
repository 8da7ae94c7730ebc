// A recorded box's label rebuilt from its record: the operator sees the label the station
// printed for it, filled with the same values, and nothing is printed or written again.
#include <QFile>

#include <mutex>
#include <ostream>

#include "labels/ErroImpressao.h"
#include "labels/EtiquetasImpressas.h"
#include "station/EtiquetaDaCaixa.h"
#include "support/CicloFixture.h"

namespace {

// Every name a template's data query may ask for, each printed in a field of its own.
const char* kParametros[] = {
    "ID_LOTE_ENTRADA", "NUMERO_CAIXA",  "ID_IDIOMA",       "MAQUINA",      "DATA_IMPRESSA",
    "DATA_PRODUCAO",   "DATA",          "PESO",            "NUMERO_LOTE",  "DATA_VALIDADE",
    "QUANTIDADE",      "CODIGO_PRODUTO", "TARA_CAIXA",     "TARA_EMBALAGEM", "PESO_BRUTO",
    "PESO_LIQUIDO",    "SEQUENCIAL_PRODUTO", "CODIGO_EMPRESA", "EMPRESA",  "CLIENTE",
    "CODIGO_FABRICA",  "PRODUTO_SIMILAR", "SEQUENCIAL_PRODUTO_SIMILAR", "ID_CARCACA_PESAGEM", "CRACHA",
    "DATA_ABATE",      "EMPRESA_CONECTADA", "ID_PALLET",   "ID_GANCHEIRA", "BANDA",
    "RASTREABILIDADE", "ID_TABELA_PCP", "ID_ITEM_TABELA_PCP",
};

// Shared set-up for both kinds of test here: the demo product gets a template that prints all the
// names in the list above, and a listener collects the text of the labels as they are announced. A
// test can then compare a rebuilt label with the printed one, field by field.
class EtiquetaDaCaixaTest : public CicloTest {
protected:
    void SetUp() override {
        CicloTest::SetUp();
        QString dados = "SELECT ";
        QString modelo = "^XA";
        // The index ties a query column to its field and sets the field's height on the label: for
        // i = 1 the query gains ", :NUMERO_CAIXA C1" and the template
        // "^FO10,32...^FDNUMERO_CAIXA=<<C1>>^FS". At i = 0 the comma is left out, so the SELECT
        // list stays valid.
        int i = 0;
        for (const char* nome : kParametros) {
            dados += QString("%1:%2 C%3").arg(i ? ", " : "").arg(nome).arg(i);
            modelo += QString("^FO10,%1^A0N,20,20^FD%2=<<C%3>>^FS").arg(10 + 22 * i).arg(nome).arg(i);
            ++i;
        }
        dados += " FROM DUAL";
        modelo += "^XZ";
        // The same template goes into all three resolution columns, so the expected text does not
        // depend on which one is used.
        plant.exec("insert into korva_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, "
                   "layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) "
                   "values (60, 'TODOS OS PARAMETROS', :s, 1, 1, :m, :m, :m)",
                   {{"s", dados}, {"m", modelo}});
        // The demo's first product takes it from its order item, which also names a slaughter day.
        plant.exec("update korva_pcp.item_tabela_pcp set id_layout_exp = 60, data_abate = sysdate - 3 "
                   "where sequencial_produto = 1");
        // The callback captures this fixture and appends under the mutex, since the list is also
        // read by the test body.
        ouvinte = labels::OuvirEtiquetasImpressas([this](const QString& texto, int) {
            std::lock_guard lock(m);
            impressas << texto;
        });
    }
    void TearDown() override {
        // Unregistered first, while the members the callback uses still exist.
        labels::PararDeOuvirEtiquetas(ouvinte);
        CicloTest::TearDown();
    }
    // Returns a copy made under the lock, so the checks work on a stable list.
    QStringList etiquetasImpressas() {
        std::lock_guard lock(m);
        return impressas;
    }

    int ouvinte = 0;
    std::mutex m;
    QStringList impressas;
};

struct Caso {
    const char* nome;
    int embalagem;  // the product's packaging: 2 keeps its plastic wrap on the product
};
// GoogleTest finds this by argument-dependent lookup and shows the case name instead of the
// struct's raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class EtiquetaDaCaixaCaso : public EtiquetaDaCaixaTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(EtiquetaDaCaixaCaso, IsTheLabelThatWasPrintedAndPrintsNothing) {
    // Set before the turn, so the box is made with this packaging.
    plant.exec("update korva_ven.produto set id_embalagem = :e where sequencial_produto = 1",
               {{"e", GetParam().embalagem}});
    turno(leitura(10101, 100001, 3, "21000g"));
    const Linha l = ultimaLinha();
    ASSERT_EQ(l.mensagem, "Gerado Lote Entrada");
    const QStringList impressas = etiquetasImpressas();
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(impressas.size(), 1);
    const QString impressa = impressas.front();
    // The values the box was made with are in the label, so a rebuild that lost one shows.
    EXPECT_TRUE(impressa.contains("NUMERO_LOTE=" + plant.one("select numero_lote from korva_pcp.parametro_lote "
                                                             "where id_parametro_lote = 1").toString()))
        << qPrintable(impressa);
    // A lost value leaves "=" directly before "^FS". Without this check, a field empty in both
    // labels would still pass the equality below.
    for (const char* vazio : {"PESO_BRUTO=^FS", "DATA_ABATE=^FS", "CODIGO_FABRICA=^FS", "ID_ITEM_TABELA_PCP=^FS"})
        EXPECT_FALSE(impressa.contains(vazio)) << vazio << " " << qPrintable(impressa);

    // The port is a file here, so its bytes before the rebuild are the reference for proving that
    // nothing more was sent.
    const QByteArray noPapel = [&] {
        QFile f(porta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Journal rows, boxes and the template's last-use date are noted before the rebuild and
    // compared after it.
    const int diario = linhasDiario();
    const int caixas = plant.count("select count(*) from korva_pcp.lote_entrada");
    const sql::Value usoLayout = plant.one("select data_utilizacao from korva_ven.layout_exp where id_layout_exp = 60");

    // Only the journal row's id is passed in; the values must come from what was recorded.
    const labels::EtiquetaComposta refeita = station::ComporEtiquetaDaCaixa(l.id);
    EXPECT_EQ(refeita.texto, impressa);

    EXPECT_EQ(etiquetasImpressas().size(), 1) << "the rebuilt label was announced as printed";
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), noPapel);
    EXPECT_EQ(linhasDiario(), diario);
    EXPECT_EQ(plant.count("select count(*) from korva_pcp.lote_entrada"), caixas);
    EXPECT_EQ(plant.one("select data_utilizacao from korva_ven.layout_exp where id_layout_exp = 60").toDouble(),
              usoLayout.toDouble());
}

// The lambda turns the case name into the test name suffix, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Casos, EtiquetaDaCaixaCaso,
                         ::testing::Values(Caso{"CardboardBox", 1}, Caso{"PlasticWrapKeptOnTheProduct", 2}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EtiquetaDaCaixaTest, AFailedBoxHasNoLabelToShow) {
    turno(leitura(99999, 100001, 3, "21000g"));
    const Linha l = ultimaLinha();
    // Makes sure the turn really failed; otherwise the checks below would be testing a good box.
    ASSERT_NE(station::CodigoDaMensagem(l.mensagem), 0) << qPrintable(l.mensagem);
    EXPECT_FALSE(station::EtiquetaDaCaixa(l.id));
    try {
        station::ComporEtiquetaDaCaixa(l.id);
        // Reached only if nothing was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "a failed box's label was composed";
    } catch (const labels::ErroImpressao& e) {
        EXPECT_EQ(e.mensagem(), "Esta linha não tem caixa gravada: não há etiqueta a mostrar.");
    }
}

}  // namespace
