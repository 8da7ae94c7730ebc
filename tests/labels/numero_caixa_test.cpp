// Box numbers: the sequence in the company's mask, and the line's factory code appended.
#include "support/DemoPlant.h"
#include "labels/NumeroCaixa.h"

namespace {

struct CasoNumero {
    const char* nome;
    bool comParametro;     // the company has a numbering row
    const char* mascara;   // nullptr: blank
    int imprimeEmpresa;
    const char* fabrica;   // the line's factory code; nullptr: none
    double linha;
    const char* numero;    // expected box number
    const char* fabricaNoRegistro;  // codigoFabricaCodBar afterwards
};

// The sequence stands at 46, so every case draws 47.
const CasoNumero kCasos[] = {
    {"DemoMaskAndFactoryCode", true, "00000000", 1, "12", 1, "00000047012", "12"},
    {"NoNumberingRow", false, nullptr, 0, "12", 1, "00000047", "12"},
    {"BlankMaskWithoutFactoryCode", true, nullptr, 0, "12", 1, "00000047", "12"},
    // Spaces only are a blank mask too, not a mask without digits that prints no number.
    {"MaskOfSpacesOnly", true, "    ", 1, "12", 1, "00000047012", "12"},
    {"MaskWithText", true, "CX-000000", 0, "12", 1, "CX-000047", "12"},
    {"LongFactoryCodeInFull", true, "00000000", 1, "1234", 1, "000000471234", "1234"},
    {"BlankFactoryCode", true, "00000000", 1, nullptr, 1, "", ""},
    {"FactoryCodeNotANumber", true, "00000000", 1, "A1", 1, "", "A1"},
    {"UnknownLine", true, "00000000", 1, "12", 99, "00000047", ""},
};

class NumeroCaixa : public DemoPlant, public ::testing::WithParamInterface<CasoNumero> {};

TEST_P(NumeroCaixa, BuildsTheNumberFromSequenceMaskAndFactoryCode) {
    const CasoNumero& c = GetParam();
    exec("UPDATE korva_pcp.esteira_sequence SET value = 46 WHERE name = 'sq_numero_caixa'");
    exec("UPDATE korva_pcp.linha_producao SET codigo_fabrica = :f WHERE id_linha_producao = 1",
         {{"f", c.fabrica ? sql::Value(c.fabrica) : sql::Value()}});
    if (c.comParametro)
        exec("UPDATE korva_pcp.parametro_numero_etiqueta SET formato_numero_caixa = :m, imprime_empresa = :i",
             {{"m", c.mascara ? sql::Value(c.mascara) : sql::Value()}, {"i", c.imprimeEmpresa}});
    else
        exec("DELETE FROM korva_pcp.parametro_numero_etiqueta");
    job.etiqueta.idLinhaProducao = c.linha;
    job.etiqueta.codigoFabricaCodBar = "99";

    EXPECT_EQ(labels::GerarNumeroCaixa(job), QString(c.numero));
    EXPECT_EQ(job.etiqueta.codigoFabricaCodBar, QString(c.fabricaNoRegistro));
    // The value is drawn once, also when no number could be built from it.
    EXPECT_EQ(one("SELECT value FROM korva_pcp.esteira_sequence WHERE name = 'sq_numero_caixa'").toInt(), 47);
    EXPECT_TRUE(mensagens().empty());
}

INSTANTIATE_TEST_SUITE_P(Casos, NumeroCaixa, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
