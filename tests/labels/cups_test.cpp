// The print-system routes (raw queue, spooler, text printer) against a private cupsd whose raw
// queues deliver to `esteira sim printer`.
#include <QFile>

#include <memory>

#include "support/CupsPrivado.h"
#include "support/DemoPlant.h"
#include "support/JobThread.h"
#include "support/SimPrinterProcess.h"
#include "labels/TrabalhoCups.h"
#include "labels/EnviarArquivo.h"
#include "labels/EnviarImpressora.h"
#include "labels/ErroImpressao.h"
#include "labels/TParametrosEtiqueta.h"

namespace {

// Three lines, each ended by CR LF, with two accented letters as single bytes. These bytes are not
// valid UTF-8, so any recoding or line-end change on the way to the printer shows in the
// comparison.
const QByteArray kArquivoTresLinhas("^XA\r\n^FDA\xE7\xE3o^FS\r\n^XZ\r\n");
const QString kPadraoNaoLocalizada =
    "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use impressão "
    "diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!";

// An ASSERT needs a void function and leaves only this one when it fails. The file is closed on
// return, so its content is complete before a route reads it.
void gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// Queues in the print system's (name) order: two hold GENERIC, and only the first one reaches
// printer A; the default queue reaches printer B.
class CupsRotas : public DemoPlant {
protected:
    // The print server and both simulated printers are started once for the whole suite. Any
    // obstacle is kept as text in impedimento, and each test then skips with it.
    static void SetUpTestSuite() {
        DemoPlant::SetUpTestSuite();
        impedimento = CupsPrivado::impedimento();
        if (!impedimento.isEmpty()) return;
        impressoraA = std::make_unique<SimPrinterProcess>();
        impressoraB = std::make_unique<SimPrinterProcess>();
        servidor = std::make_unique<CupsPrivado>();
        QString erro;
        // The chain stops at the first step that fails, so erro holds that step's message. The
        // printers must already be running, since the queues are created with their addresses.
        if (!servidor->ativo() || !impressoraA->running() || !impressoraB->running() ||
            !servidor->adicionarFila("ETIQUETAS_GENERIC", impressoraA->uriSocket(), &erro) ||
            !servidor->adicionarFila("ZEBRA_GENERIC", "file:///dev/null", &erro) ||
            !servidor->adicionarFila("PADRAO", impressoraB->uriSocket(), &erro) ||
            !servidor->definirPadrao("PADRAO", &erro)) {
            impedimento = QString("private cupsd or printers not ready (server %1, printers %2 %3): ")
                              .arg(servidor->ativo())
                              .arg(impressoraA->running())
                              .arg(impressoraB->running()) +
                          erro + "\n" + servidor->log();
            return;
        }
        // Points the print system's client code in this process at the private server, and only
        // once all queues exist.
        qputenv("CUPS_SERVER", servidor->socket().toLocal8Bit());
    }
    static void TearDownTestSuite() {
        qunsetenv("CUPS_SERVER");
        // The server goes before the printers, so that it does not outlive the destinations it
        // delivers to.
        servidor.reset();
        impressoraA.reset();
        impressoraB.reset();
    }
    void SetUp() override {
        if (!impedimento.isEmpty()) GTEST_SKIP() << qPrintable(impedimento);
        DemoPlant::SetUp();
        // The current printer outlasts a single job, so a choice made by an earlier test would
        // redirect this one. Clearing it brings the default queue back.
        labels::cups::selecionarImpressora({});
        gravar(tmp.path("etiqueta_00000047012"), kArquivoTresLinhas);
    }
    QString arquivo() const { return tmp.path("etiqueta_00000047012"); }

    // Empty means that the server and printers are ready. The members are static because the
    // suite-wide setup fills them before any fixture object exists.
    static inline QString impedimento;
    static inline std::unique_ptr<CupsPrivado> servidor;
    static inline std::unique_ptr<SimPrinterProcess> impressoraA;
    static inline std::unique_ptr<SimPrinterProcess> impressoraB;
};

TEST_F(CupsRotas, TemplateLabelsGoAsRawJobsToTheFirstGenericPrinter) {
    // The query returns three products, and the template is filled once per row, giving three
    // labels. The box number enters as a query parameter and comes back as the column CAIXA.
    layout(60,
           "SELECT P.CODIGO_PRODUTO CODIGO, P.DESCRICAO DESCRICAO, :NUMERO_CAIXA CAIXA "
           "  FROM KORVA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO <= 3 ORDER BY P.SEQUENCIAL_PRODUTO",
           "^XA^FD<<DESCRICAO>>^FS^FD<<CODIGO>> CX <<CAIXA>>^FS^XZ");
    labels::TParametrosEtiquetaList parametros;
    parametros.Add("NUMERO_CAIXA", "00000047012", labels::ftString);
    // The name is matched without regard to case and as part of a queue name: "generic" finds
    // ETIQUETAS_GENERIC. Had ZEBRA_GENERIC been taken, the labels would have gone to /dev/null.
    EXPECT_TRUE(emThread([&] { return parametros.ImprimirEtiquetaZPL("generic", {}, "1", 60); }));
    // Raw jobs carry the label as it is, with nothing added.
    EXPECT_EQ(impressoraA->etiquetas(3),
              (QList<QByteArray>{QString("^XA^FDPICANHA BOVINA RESFRIADA^FS^FD10101 CX 00000047012^FS^XZ").toUtf8(),
                                 QString("^XA^FDALCATRA BOVINA RESFRIADA^FS^FD10102 CX 00000047012^FS^XZ").toUtf8(),
                                 QString("^XA^FDCONTRA FILÉ BOVINO RESFRIADO^FS^FD10103 CX 00000047012^FS^XZ").toUtf8()}));
    EXPECT_EQ(labels::cups::impressoraAtual(), "ETIQUETAS_GENERIC");
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(CupsRotas, SpoolerTakesThePrintFileByteForByte) {
    // The default destination, then a named one.
    EXPECT_EQ(emThread([&] { return labels::EnviarArquivoSpool(job, arquivo(), {}); }), 0);
    EXPECT_EQ(impressoraB->etiquetas(1), QList<QByteArray>{kArquivoTresLinhas});
    EXPECT_EQ(emThread([&] { return labels::EnviarArquivoSpool(job, arquivo(), "ETIQUETAS_GENERIC"); }), 0);
    EXPECT_EQ(impressoraA->etiquetas(1), QList<QByteArray>{kArquivoTresLinhas});
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(CupsRotas, RawJobMakesItsPrinterTheCurrentOne) {
    emThread([] { labels::ImprimirRaw("Generic", "^XA^FDAção^FS^XZ"); });
    EXPECT_EQ(impressoraA->etiquetas(1), QList<QByteArray>{QString("^XA^FDAção^FS^XZ").toUtf8()});
    // Without a printer name the spooler and the text printer now use that printer.
    EXPECT_EQ(emThread([&] { return labels::EnviarArquivoSpool(job, arquivo(), {}); }), 0);
    emThread([] { labels::EnviarTextoImpressora("^XA^XZ", "TSPRN"); });
    // Only the two later jobs are listed, as the raw one was already taken by the earlier read.
    // The text printer adds CR LF to its text, whereas the spooled file arrives unchanged.
    EXPECT_EQ(impressoraA->etiquetas(2), (QList<QByteArray>{kArquivoTresLinhas, "^XA^XZ\r\n"}));
}

TEST_F(CupsRotas, TextPrinterPrintsOnTheCurrentPrinter) {
    emThread([] { labels::EnviarTextoImpressora("^XA^FDAção^FS^XZ", "TSPRN"); });
    // A print file goes to the text printer under "PRN" too, in the ANSI code page.
    EXPECT_EQ(emThread([&] { return labels::EnviarArquivoPorta(job, arquivo(), "PRN"); }), 0);
    // Both jobs reach printer B, the default, as no printer has been selected. The text arrives in
    // UTF-8. The file's three lines arrive joined into one with a single CR LF at the end, its
    // accented bytes kept.
    EXPECT_EQ(impressoraB->etiquetas(2), (QList<QByteArray>{QString("^XA^FDAção^FS^XZ\r\n").toUtf8(),
                                                            QByteArray("^XA^FDA\xE7\xE3o^FS^XZ\r\n")}));
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(CupsRotas, UnknownPrinterIsShownWithItsCode) {
    // The failure comes back as a positive code and also as one message; no other queue is used in
    // place of the unknown one.
    const int codigo = emThread([&] { return labels::EnviarArquivoSpool(job, arquivo(), "NAO_EXISTE"); });
    EXPECT_GT(codigo, 0);
    const platform::RecordedMessage esperada{platform::MessageKind::Standard, QString(), kPadraoNaoLocalizada, 9, true};
    EXPECT_EQ(mensagens(), std::vector{esperada});
}

// With no print server every print-system route fails quickly and says so, raw jobs included.
TEST(CupsFora, EveryRouteReportsItsFailure) {
    // Stands outside the fixture, so it also runs where no private print server can be started.
    TempDir tmp;
    const QByteArray anterior = qgetenv("CUPS_SERVER");
    // Names a socket inside a new temporary folder where nothing listens, so that connecting fails
    // at once.
    qputenv("CUPS_SERVER", tmp.path("sem-servidor.sock").toLocal8Bit());
    gravar(tmp.path("arquivo"), kArquivoTresLinhas);
    labels::cups::selecionarImpressora({});
    labels::JobContext job;
    platform::clearRecordedMessages();

    EXPECT_GT(emThread([&] { return labels::EnviarArquivoSpool(job, tmp.path("arquivo"), {}); }), 0);
    EXPECT_EQ(emThread([&] { return labels::EnviarArquivoPorta(job, tmp.path("arquivo"), "PRN"); }), 1);
    EXPECT_EQ(emThread([&] { return labels::EnviarArquivoPorta(job, tmp.path("arquivo"), "GENERIC"); }), 1);
    // A raw job reports its failure through its result alone: the list of messages below has no
    // entry for it.
    EXPECT_FALSE(emThread([] { return labels::ImprimirRaw("Generic", "^XA^XZ"); }));
    for (const QString porta : {"generic", "TSPRN"}) {
        try {
            // The error is thrown in the job's thread and has to be passed on by emThread to be
            // caught here.
            emThread([&] { labels::EnviarTextoImpressora("^XA^XZ", porta); });
            ADD_FAILURE() << "no error for " << porta.toStdString();
        } catch (const labels::ErroImpressao& e) {
            // The text names the port just as the caller wrote it, here "generic" in lower case.
            EXPECT_EQ(e.mensagem(), "Problemas ao abrir conexão com a porta " + porta + " da impressora !");
        }
    }
    using platform::MessageKind;
    // Three messages in call order: one from the spooler and one from each of the two port calls.
    // The text printer's errors are thrown and not recorded.
    EXPECT_EQ(platform::recordedMessages(),
              (std::vector<platform::RecordedMessage>{
                  {MessageKind::Standard, QString(), kPadraoNaoLocalizada, 9, true},
                  {MessageKind::Standard, QString(), "Problemas ao abrir a porta PRN da impressora !", 20, true},
                  {MessageKind::Standard, QString(), "Problemas ao abrir conexão com a porta GENERIC da impressora !",
                   20, true}}));
    // An empty value is taken to mean that the variable was not set, so it is removed and not left
    // behind as an empty setting.
    if (anterior.isEmpty()) qunsetenv("CUPS_SERVER");
    else qputenv("CUPS_SERVER", anterior);
}

}  // namespace
