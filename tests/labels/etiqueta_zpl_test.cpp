// Template labels: the template of the printer's resolution, one label per data row, markers
// filled from the row, and every error of the template printer.
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/DemoPlant.h"
#include "support/SimPrinterProcess.h"
#include "labels/ErroImpressao.h"
#include "labels/EtiquetasImpressas.h"
#include "labels/TParametrosEtiqueta.h"
#include "platform/FormatSettings.h"
#include "sql/Error.h"

namespace {

// A named pipe as the printer port: every label written to it stays readable, in order, although
// the port is opened and rewritten for each label.
class PortaFifo {
public:
    // The pipe has to be made before the first print, while nothing stands at the path. If mkfifo
    // or open fails, fd_ stays -1 and valida() reports it.
    explicit PortaFifo(const QString& caminho) : caminho_(caminho) {
        if (::mkfifo(caminho.toLocal8Bit().constData(), 0600) == 0)
            // Read and write, so that the writer never waits for a reader and no end is seen.
            fd_ = ::open(caminho.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~PortaFifo() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Ask this before printing: with no descriptor lido() just returns nothing, which would look
    // like a printer that got no label.
    bool valida() const { return fd_ >= 0; }
    // What the labels written so far left in the pipe.
    QByteArray lido() {
        // Reads until the pipe is drained. The descriptor is non-blocking, so an empty pipe makes
        // read return -1 and ends the loop instead of hanging. What was read is gone from the
        // pipe, so a second call returns only newer labels.
        QByteArray out;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd_, buf, sizeof buf)) > 0) out.append(buf, n);
        return out;
    }

private:
    QString caminho_;
    int fd_ = -1;
};

// The column aliases are the marker names of the template, and :NUMERO_CAIXA is bound from the
// parameter list. ORDER BY fixes the order in which the labels must come out.
const char* kSqlTresCaixas =
    "SELECT P.CODIGO_PRODUTO CODIGO, P.DESCRICAO DESCRICAO, :NUMERO_CAIXA CAIXA "
    "  FROM KORVA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO <= 3 ORDER BY P.SEQUENCIAL_PRODUTO";
// Each marker matches an alias of kSqlTresCaixas, so no marker is left in the finished label.
const char* kModelo203 = "^XA^CI28^PW800^FO30,30^FD<<DESCRICAO>>^FS^FO30,90^FD<<CODIGO>> CX <<CAIXA>>^FS^XZ";

// Spells the label out by hand instead of filling kModelo203, so that a fault in the marker
// replacement cannot hide in the expected text. The box number is the one SetUp puts in the
// parameters.
QByteArray etiquetaEsperada(const char* descricao, const char* codigo) {
    return QString("^XA^CI28^PW800^FO30,30^FD%1^FS^FO30,90^FD%2 CX 00000047012^FS^XZ")
        .arg(QString::fromUtf8(descricao), codigo)
        .toUtf8();
}

// The three demo products the data query returns, in order.
QList<QByteArray> tresEtiquetas() {
    // The third description has an accented letter, so comparing bytes also checks that the label
    // goes out as UTF-8.
    return {etiquetaEsperada("PICANHA BOVINA RESFRIADA", "10101"),
            etiquetaEsperada("ALCATRA BOVINA RESFRIADA", "10102"),
            etiquetaEsperada("CONTRA FILÉ BOVINO RESFRIADO", "10103")};
}

class EtiquetaZPL : public DemoPlant {
protected:
    void SetUp() override {
        DemoPlant::SetUp();
        // The parameter every test starts with. The refusal for a query without rows lists it by
        // name and value and counts it as 1, so another one added here would change that expected
        // text.
        parametros.Add("NUMERO_CAIXA", "00000047012", labels::ftString);
    }
    // The error text of a print that must fail.
    QString erro(const QString& resolucao, const QString& sqlSubstituta = {}) {
        // Only ErroImpressao is turned into text. Any other exception leaves the helper and fails
        // the test, and a print that works returns a text that no case expects.
        try {
            parametros.ImprimirEtiquetaZPL(porta, sqlSubstituta, resolucao, 60);
        } catch (const labels::ErroImpressao& e) {
            return e.mensagem();
        }
        return "no error";
    }
    // The layout's use date is null until a print stamps it, so this tells whether layout 60 was
    // marked as used.
    bool usado() { return !one("SELECT data_utilizacao FROM korva_ven.layout_exp WHERE id_layout_exp = 60").isNull(); }

    labels::TParametrosEtiquetaList parametros;
};

TEST_F(EtiquetaZPL, ThreeDataRowsPrintThreeLabelsAtAPort) {
    // The 300 and 600 dpi templates are fixed texts without data, so a wrong choice of resolution
    // shows at once in the output.
    layout(60, kSqlTresCaixas, kModelo203, "^XA300^XZ", "^XA600^XZ");
    PortaFifo fifo(porta);
    ASSERT_TRUE(fifo.valida());
    // The station's resolution: the demo workstation prints at 203 dpi.
    EXPECT_TRUE(parametros.ImprimirEtiquetaZPL(porta, {}, {}, 60));
    const QList<QByteArray> esperadas = tresEtiquetas();
    // One CR LF closes each label and nothing else stands between them, before the first or after
    // the last.
    EXPECT_EQ(fifo.lido(), esperadas[0] + "\r\n" + esperadas[1] + "\r\n" + esperadas[2] + "\r\n");
    EXPECT_TRUE(usado());
}

TEST_F(EtiquetaZPL, ThreeDataRowsPrintThreeLabelsAtANetworkPrinter) {
    layout(60, kSqlTresCaixas, kModelo203);
    SimPrinterProcess impressora;
    ASSERT_TRUE(impressora.running());
    EXPECT_TRUE(parametros.ImprimirEtiquetaZPL(impressora.url(), {}, "1", 60));
    QList<QByteArray> esperadas = tresEtiquetas();
    // The same CR LF ends each label at the network printer as at a port.
    for (QByteArray& e : esperadas) e += "\r\n";
    EXPECT_EQ(impressora.etiquetas(3), esperadas);
}

// Whoever shows the last label hears of each one that went out, with the resolution it was
// filled for; a label that did not go out is not heard of.
TEST_F(EtiquetaZPL, EachLabelThatWentOutIsAnnouncedWithItsResolution) {
    layout(60, kSqlTresCaixas, kModelo203, "^XA300 <<CODIGO>>^XZ", "^XA600^XZ");
    std::vector<std::pair<QString, int>> anunciadas;
    const int ouvinte =
        labels::OuvirEtiquetasImpressas([&](const QString& texto, int pontos) { anunciadas.emplace_back(texto, pontos); });
    // Code "2" selects the 300 dpi template, announced as 12 dots per millimetre (300 / 25.4 is
    // about 11.8).
    EXPECT_TRUE(parametros.ImprimirEtiquetaZPL(porta, {}, "2", 60));
    // The folder does not exist, so the port cannot be opened and the print throws before a label
    // goes out.
    EXPECT_THROW(parametros.ImprimirEtiquetaZPL(tmp.path("sem-pasta/porta"), {}, "2", 60), labels::ErroImpressao);
    // The listener holds a reference to anunciadas, so it must be removed before that vector goes
    // out of scope.
    labels::PararDeOuvirEtiquetas(ouvinte);
    EXPECT_TRUE(parametros.ImprimirEtiquetaZPL(porta, {}, "3", 60));  // no one listens any more
    // Three from the first print only: the failed print and the one after the listener was removed
    // add nothing. It is an ASSERT because the checks below index the list.
    ASSERT_EQ(anunciadas.size(), 3u);
    EXPECT_EQ(anunciadas[0], std::make_pair(QString("^XA300 10101^XZ"), 12));
    EXPECT_EQ(anunciadas[2], std::make_pair(QString("^XA300 10103^XZ"), 12));
}

TEST_F(EtiquetaZPL, MarkersAreFoundByExactCaseAndReplacedInAnyCase) {
    platform::FormatSettings fs;
    // With a comma as decimal separator the query's 1.5 must print as 1,5.
    fs.decimalSeparator = u',';
    platform::FormatSettingsGuard formato(fs);
    // <<PESO>> is in the template in the column's exact case, so <<peso>> is replaced along with
    // it. <<nome>> has no exact-case <<NOME>> beside it and stays as written. The UNICODE form
    // turns 4F00 into O in both spellings, and <<FALTA>>, which has no column, is left alone.
    layout(60, "SELECT 1.5 PESO, '4F00' NOME, 'Ação' TEXTO FROM DUAL",
           "<<PESO>>;<<PESO>>;<<peso>>|<<nome>>|<<UNICODE NOME>>;<<unicode nome>>|<<TEXTO>>|<<FALTA>>");
    EXPECT_TRUE(parametros.ImprimirEtiquetaZPL(porta, {}, "1", 60));
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "1,5;1,5;1,5|<<nome>>|O;O|Ação|<<FALTA>>\r\n");
}

// An expiry date computed by the data query prints as a date, not as a day number.
TEST_F(EtiquetaZPL, DatesComputedByTheQueryPrintAsDates) {
    // TRUNC drops the 10:30, so the result is a plain day: 15/12/2026 plus 90 days is 15/03/2027,
    // after 16 days of December, 31 of January, 28 of February and 15 of March.
    layout(60,
           "SELECT TRUNC(TO_DATE('15/12/2026 10:30', 'DD/MM/YYYY HH24:MI')) + 90 VALIDADE, "
           "TO_DATE('15/12/2026', 'DD/MM/YYYY') - 1 ONTEM FROM DUAL",
           "<<VALIDADE>>|<<ONTEM>>");
    EXPECT_TRUE(parametros.ImprimirEtiquetaZPL(porta, {}, "1", 60));
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "15/03/2027|14/12/2026\r\n");
}

struct CasoRecusado {
    const char* nome;
    const char* resolucao;
    bool comDados;       // the query returns a row
    // Only the prefix is kept here; the test expects the whole reason to be this code followed by
    // mensagem.
    const char* motivo;  // reason code the box is cancelled with
    const char* mensagem;
};

// No template for the code, or no rows: nothing could be printed, so the label is refused.
const CasoRecusado kRecusados[] = {
    {"ResolutionWithoutTemplate", "4", true, "03-",
     "O Layout Etiqueta (60) não tem código ZPL para a resolução de impressora \"4\". Por favor verifique."},
    {"QueryWithoutRows", "1", false, "02-",
     "Etiqueta não impressa, faça a pesagem novamente.Layout (60) ! Parametros: NUMERO_CAIXA = 00000047012\r"
     "Total parametros: 1"},
};

// Inherits the parameter and layout helpers of EtiquetaZPL and adds the case, so these tests start
// from the same plant as the plain ones.
class EtiquetaZPLRecusada : public EtiquetaZPL, public ::testing::WithParamInterface<CasoRecusado> {};

TEST_P(EtiquetaZPLRecusada, PrintsNothingAndIsRefusedWithItsReason) {
    const CasoRecusado& c = GetParam();
    // WHERE 1 = 0 keeps the same column and parameter but returns no row, so the lack of data is
    // the only cause of the refusal.
    layout(60, c.comDados ? "SELECT :NUMERO_CAIXA X FROM DUAL" : "SELECT :NUMERO_CAIXA X FROM DUAL WHERE 1 = 0",
           "^XA<<X>>^XZ");
    // Catches EtiquetaRecusada and not just ErroImpressao, because the reason is read from it. An
    // error that is not a refusal leaves the block and fails the test.
    try {
        parametros.ImprimirEtiquetaZPL(porta, {}, c.resolucao, 60);
        ADD_FAILURE() << "printed";
    } catch (const labels::EtiquetaRecusada& e) {
        EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(e.motivo(), QString::fromUtf8(c.motivo) + QString::fromUtf8(c.mensagem));
    }
    // The refusal must come before the port is opened, since a regular file would otherwise be
    // left at the path. The layout also stays unstamped, and the text travels in the exception
    // rather than in a message window.
    EXPECT_FALSE(QFile::exists(porta));
    EXPECT_FALSE(usado());
    EXPECT_TRUE(mensagens().empty());
}

// nome becomes part of the test's name, so it must be unique in the table and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, EtiquetaZPLRecusada, ::testing::ValuesIn(kRecusados),
                         [](const auto& info) { return std::string(info.param.nome); });

struct CasoErro {
    const char* nome;
    const char* sql;   // nullptr: no layout 60
    // 1 marks a template layout. With 0 the row exists, yet it must be reported with the same text
    // as a missing layout.
    int novo;
    // In the three templates nullptr is stored as NULL. NULL, an empty text and spaces must all be
    // reported as an empty field.
    const char* t203;
    const char* t300;
    const char* t600;
    // Empty means that the station's own code decides, and a station without one prints at 203
    // dpi.
    const char* resolucao;
    const char* resolucaoEstacao;  // the demo station's RESOLUCAO_IMPRESSORA_ZEBRA
    // When filled, it runs in place of the layout's query, and its parameters are checked in the
    // same way.
    const char* sqlSubstituta;
    const char* mensagem;
};

const char* kSql = "SELECT :NUMERO_CAIXA X FROM DUAL";
const char* kT = "^XA<<X>>^XZ";

// Each row spoils one thing and leaves the rest valid, so the text names that fault. In the blank
// template cases the other resolutions are filled, which shows that no other template is used in
// place of the missing one.
const CasoErro kErros[] = {
    {"LayoutMissing", nullptr, 1, kT, kT, kT, "1", "1", "",
     "Layout Etiqueta (60) não localizado. Por favor verifique."},
    {"RegisterLayoutIsNoTemplate", kSql, 0, kT, kT, kT, "1", "1", "",
     "Layout Etiqueta (60) não localizado. Por favor verifique."},
    {"BlankQuery", "  \n ", 1, kT, kT, kT, "1", "1", "",
     "O campo Comando SQL do Layout Etiqueta (60) está vazio. Por favor verifique."},
    {"Blank203", kSql, 1, " ", kT, kT, "1", "1", "",
     "O campo Código ZPL 203 dpi do Layout Etiqueta (60) está vazio. Por favor verifique."},
    {"Blank300While203IsFilled", kSql, 1, kT, "", kT, "2", "1", "",
     "O campo Código ZPL 300 dpi do Layout Etiqueta (60) está vazio. Por favor verifique."},
    {"Blank600", kSql, 1, kT, kT, nullptr, "3", "1", "",
     "O campo Código ZPL 600 dpi do Layout Etiqueta (60) está vazio. Por favor verifique."},
    {"StationAt300WithBlank300", kSql, 1, kT, nullptr, kT, "", "2", "",
     "O campo Código ZPL 300 dpi do Layout Etiqueta (60) está vazio. Por favor verifique."},
    {"StationWithoutResolutionPrintsAt203", kSql, 1, "", kT, kT, "", nullptr, "",
     "O campo Código ZPL 203 dpi do Layout Etiqueta (60) está vazio. Por favor verifique."},
    {"UnknownParameter", "SELECT :NUMERO_CAIXA X, :Lote L FROM DUAL", 1, kT, kT, kT, "1", "1", "",
     "Parâmetro (Lote) informado no SQL do Layout de Etiqueta (60) não previsto na Rotina de Impressão"},
    {"ReplacementQueryWithAnUnknownParameter", kSql, 1, kT, kT, kT, "1", "1", "SELECT :PESO X FROM DUAL",
     "Parâmetro (PESO) informado no SQL do Layout de Etiqueta (60) não previsto na Rotina de Impressão"},
    {"ValueOfTheWrongKind", "SELECT :NUMERO_CAIXA X, :ID_LOTE_ENTRADA L FROM DUAL", 1, kT, kT, kT, "1", "1", "",
     "Atenção Problemas no parâmetro ID_LOTE_ENTRADA com valor CX-1 e tipo de dados 6"},
};

class EtiquetaZPLErro : public EtiquetaZPL, public ::testing::WithParamInterface<CasoErro> {};

TEST_P(EtiquetaZPLErro, IsRaisedWithItsTextAndPrintsNothing) {
    const CasoErro& c = GetParam();
    // Turns a null pointer into SQL NULL and keeps an empty or blank text as text, so both kinds
    // of blank reach the table.
    const auto texto = [](const char* s) { return s ? sql::Value(s) : sql::Value(); };
    if (c.sql)
        exec("INSERT INTO korva_ven.layout_exp (id_layout_exp, sql, novo_layout, layout_etiqueta, "
             "layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES (60, :s, :n, :a, :b, :c)",
             {{"s", c.sql}, {"n", c.novo}, {"a", texto(c.t203)}, {"b", texto(c.t300)}, {"c", texto(c.t600)}});
    // Must run before the print. It decides the outcome only where the case gives no code: with ""
    // and station code "2", the missing 300 dpi template is the one reported.
    exec("UPDATE korva_pcp.parametro_balanca SET resolucao_impressora_zebra = :r WHERE estacao = 'ESTEIRA-DEMO'",
         {{"r", texto(c.resolucaoEstacao)}});
    // CX-1 is no number, though the parameter is declared as a float. Only ValueOfTheWrongKind
    // binds it in its query, so the other cases still fail with their own text.
    parametros.Add("ID_LOTE_ENTRADA", "CX-1", labels::ftFloat);
    EXPECT_EQ(erro(c.resolucao, c.sqlSubstituta), QString::fromUtf8(c.mensagem));
    EXPECT_FALSE(QFile::exists(porta));
}

INSTANTIATE_TEST_SUITE_P(Casos, EtiquetaZPLErro, ::testing::ValuesIn(kErros),
                         [](const auto& info) { return std::string(info.param.nome); });

// A failing data query is not turned into an ErroImpressao: the database error passes through as
// sql::Error, so callers must be ready for both types.
TEST_F(EtiquetaZPL, DataQueryErrorReachesTheCaller) {
    // The layout row and its template are complete and the parameter is known, so only the
    // database can reject this query.
    layout(60, "SELECT X FROM KORVA_VEN.TABELA_QUE_NAO_EXISTE WHERE Y = :NUMERO_CAIXA", kT);
    EXPECT_THROW(parametros.ImprimirEtiquetaZPL(porta, {}, "1", 60), sql::Error);
    EXPECT_FALSE(QFile::exists(porta));
}

}  // namespace
