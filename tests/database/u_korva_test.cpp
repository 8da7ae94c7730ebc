#include <gtest/gtest.h>

#include <QBuffer>
#include <QHostInfo>

#include "support/PlantFixture.h"
#include "database/Korva.h"
#include "sql/Error.h"
#include "sql/Query.h"

namespace database {

using sql::Value;

TEST(HexParaTexto, DecodesLittleEndianUnitsAndStopsAtABadPair) {
    struct Case {
        const char* hex;
        QString text;
    } cases[] = {
        {"410042", "A"},          // three bytes: the odd last one is dropped
        {"41004200", "AB"},
        {"E900", QString::fromUtf8("é")},
        {"41004G4200", "A"},      // "4G" is not hexadecimal: decoding stops there
        {"4", ""},
        {"", ""},
        {"41 04200", ""},         // a blank is not a digit
        {"+1004200", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HexParaTexto(c.hex), c.text) << c.hex;
}

TEST(NomeTerminal, UsesTheClientNameOnlyWhenItLooksLikeOne) {
    const QString computer = QHostInfo::localHostName().left(15).toUpper();
    struct Case {
        const char* client;  // nullptr: not set
        QString expected;
    } cases[] = {
        {nullptr, computer},
        {"", computer},
        {"abc", computer},           // shorter than four characters
        {"Console", computer},
        {"MS Sans Serif", computer},
        {"Wk?01", computer},
        {"Posto02", "POSTO02"},
        {" ab c", " AB C"},          // long enough once trimmed; the name itself is not trimmed
        {"console", "CONSOLE"},      // the comparisons tell letter case apart
        {"esteira-ção", QString::fromUtf8("ESTEIRA-çãO")},  // only ASCII letters are raised
    };
    const QByteArray saved = qgetenv("ClientName");
    const bool had = qEnvironmentVariableIsSet("ClientName");
    for (const auto& c : cases) {
        if (c.client)
            qputenv("ClientName", QByteArray(c.client));
        else
            qunsetenv("ClientName");
        EXPECT_EQ(NomeTerminal(), c.expected) << (c.client ? c.client : "(unset)");
    }
    if (had)
        qputenv("ClientName", saved);
    else
        qunsetenv("ClientName");
}

TEST(NomeTerminal, RefusesAClientNameHoldingYDiaeresis) {
    qputenv("ClientName", QString::fromUtf8("Postoÿ1").toLocal8Bit());
    EXPECT_EQ(NomeTerminal(), QHostInfo::localHostName().left(15).toUpper());
    qunsetenv("ClientName");
}

TEST(NomeEmpresa, AllCompaniesWithoutAQuery) {
    // No database is registered here: a query would throw.
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
}

class KorvaHelpers : public PlantFixture {};

TEST_F(KorvaHelpers, CompanyNameUserAndCurrentCompany) {
    exec("update korva_fis.empresa set razao_social = 'Frigorífico Exemplo Ltda' where codigo_empresa = 1");
    EXPECT_EQ(NomeEmpresa(1), QString::fromUtf8("FRIGORÍFICO EXEMPLO LTDA"));
    EXPECT_EQ(NomeEmpresa(999), "");
    EXPECT_FALSE(UsuarioAtual().isEmpty());
    EXPECT_EQ(EmpresaAtual().type(), sql::DataType::Integer);
    EXPECT_EQ(EmpresaAtual().toInt(), 1);
    exec("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {{"empresa", 2}});
    EXPECT_EQ(EmpresaAtual().toInt(), 2);
}

TEST_F(KorvaHelpers, NextSequenceValueAndItsError) {
    const double a = ProximoSequencial("  korva_pcp.sq_numero_caixa ");
    const double b = ProximoSequencial("korva_pcp.sq_numero_caixa");
    EXPECT_GT(b, a);
    for (const char* bad : {"  korva_pcp.sq_nao_existe  ", "dual; drop table x"}) {
        try {
            ProximoSequencial(bad);
            ADD_FAILURE() << bad;
        } catch (const sql::Error& e) {
            EXPECT_EQ(e.message(), "Sequence " + QString(bad).trimmed() + " não existe!");
        }
    }
}

TEST_F(KorvaHelpers, ASequenceTheDatabaseCannotDrawNowIsNoMissingSequence) {
    const QByteArray antes = qgetenv("ESTEIRA_BUSY_TIMEOUT_MS");
    qputenv("ESTEIRA_BUSY_TIMEOUT_MS", "100");
    // Another session holds the write lock past the wait.
    auto outra = open();
    outra->begin();
    EXPECT_THROW(ProximoSequencial("korva_pcp.sq_numero_caixa"), sql::UnavailableError);
    outra->rollback();
    qputenv("ESTEIRA_BUSY_TIMEOUT_MS", antes);
    EXPECT_GT(ProximoSequencial("korva_pcp.sq_numero_caixa"), 0);
}

TEST_F(KorvaHelpers, LooksUpOneValueOrNull) {
    exec("update korva_fis.empresa set razao_social = 'Exemplo' where codigo_empresa = 1");
    EXPECT_EQ(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 1).toString(), "Exemplo");
    EXPECT_TRUE(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 999).isNull());
    EXPECT_TRUE(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "1 = 0", 1).isNull());
    // The key value is bound: a quote in it finds nothing and alters nothing.
    EXPECT_TRUE(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "RAZAO_SOCIAL", "", "x' or '1'='1").isNull());
}

TEST_F(KorvaHelpers, SelectionListsTakeEachTypeInItsColumn) {
    LimparClausulaIn(9);
    InserirClausulaIn(9, 42);
    InserirClausulaIn(9, 2.5);
    InserirClausulaIn(9, "texto");
    InserirClausulaIn(9, platform::DateTime::fromCalendar(2026, 12, 15));
    InserirClausulaIn(8, 1);
    for (const Value& bad : {Value(true), Value(), Value(std::int64_t(1) << 40), Value(QByteArray("x"))}) {
        try {
            InserirClausulaIn(9, bad);
            ADD_FAILURE() << sql::dataTypeName(bad.type());
        } catch (const sql::Error& e) {
            EXPECT_EQ(e.message(), "Tipo de dado inválido!");
        }
    }
    auto one = [&](const char* column, const char* condition) {
        const auto rs = query(QString("select %1 from korva.clausula_in where chave = 9 and %2").arg(column, condition));
        EXPECT_EQ(rs.rows.size(), 1u) << condition;
        return rs.rows.empty() ? Value() : rs.rows[0][0];
    };
    EXPECT_DOUBLE_EQ(one("numero", "numero = 42").toDouble(), 42);
    EXPECT_DOUBLE_EQ(one("numero", "numero = 2.5").toDouble(), 2.5);
    EXPECT_EQ(one("caracter", "caracter is not null").toString(), "texto");
    const Value date = one("data", "data is not null");
    EXPECT_EQ(date.type(), sql::DataType::DateTime);
    EXPECT_DOUBLE_EQ(date.toDateTime().days(), platform::DateTime::fromCalendar(2026, 12, 15).days());
    LimparClausulaIn(9);
    EXPECT_EQ(query("select count(*) from korva.clausula_in").rows[0][0].toInt(), 1);
}

TEST_F(KorvaHelpers, ServerTimeAndSettings) {
    const double before = platform::DateTime::now().days();
    const double server = DataHoraServidor().days();
    EXPECT_GE(server, before - 1.0 / 86400);
    EXPECT_LT(server, before + 1.0 / 24);
    EXPECT_THROW(LerConfiguracao("COLUNA_QUE_NAO_EXISTE"), sql::Error);
}

TEST_F(KorvaHelpers, CompanyLogoOrNone) {
    exec("update korva_fis.empresa set logotipo = null");
    EXPECT_FALSE(LogotipoEmpresa().has_value());
    exec("update korva_fis.empresa set logotipo = :l", {{"l", QByteArray("not an image")}});
    EXPECT_FALSE(LogotipoEmpresa().has_value());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    exec("update korva_fis.empresa set logotipo = :l", {{"l", png}});
    const auto logo = LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(4, 3));
}

TEST_F(KorvaHelpers, LayoutUseIsStampedOnTheNamedDatabase) {
    exec("insert into korva_ven.layout_exp (id_layout_exp) values (7), (8)");
    const double before = platform::DateTime::now().days();
    MarcarUsoLayout("DATA_BASE", 7);
    const auto rs = query("select id_layout_exp, data_utilizacao from korva_ven.layout_exp order by 1");
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_GE(rs.rows[0][1].toDouble(), before - 1.0 / 86400);
    EXPECT_TRUE(rs.rows[1][1].isNull());
    EXPECT_THROW(MarcarUsoLayout("Outra_Base", 7), sql::Error);
}

}  // namespace database
