// The port routes of label output: files and devices, network label printers, and the ANSI
// code page of print files.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <csignal>

#include "support/SimPrinterProcess.h"
#include "support/TempDir.h"
#include "labels/EnviarArquivo.h"
#include "labels/EnviarImpressora.h"
#include "labels/ErroImpressao.h"
#include "labels/SaidaImpressora.h"
#include "labels/EstadoImpressora.h"
#include "labels/SaidaRede.h"
#include "platform/MessageService.h"

namespace {

// A file that cannot be opened also gives an empty array, so this helper cannot tell a missing
// port file from an empty one. Where that difference matters the tests ask QFile::exists.
QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves this helper alone, not the calling test, which goes on with the file
// unwritten. The file closes when f goes out of scope, so the data is on disk before the code
// under test opens it.
void gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// A local port where nothing listens.
QString portaFechada() {
    // Port 0 lets the system pick a free port. The server closes when the function returns, so a
    // later connection to that number is refused.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return QString("tcp://127.0.0.1:%1").arg(s.serverPort());
}

platform::RecordedMessage mensagem20(const QString& texto) {
    return {platform::MessageKind::Standard, QString(), texto, 20, true};
}

TEST(CaminhoPorta, WindowsPortNamesBecomeDevicesOfThisSystem) {
    qputenv("ESTEIRA_SERIAL_DIR", "/tmp/seriais");
    // LPT names count from 1 and the lp devices from 0, so LPT1 becomes lp0 and LPT2 becomes lp1.
    // Case and a trailing colon make no difference.
    EXPECT_EQ(labels::caminhoPorta("LPT1"), "/dev/lp0");
    EXPECT_EQ(labels::caminhoPorta("lpt2:"), "/dev/lp1");
    EXPECT_EQ(labels::caminhoPorta("PRN"), "/dev/lp0");
    EXPECT_EQ(labels::caminhoPorta("NUL"), "/dev/null");
    EXPECT_EQ(labels::caminhoPorta("com3"), "/tmp/seriais/COM3");
    EXPECT_EQ(labels::caminhoPorta("/tmp/etiqueta.zpl"), "/tmp/etiqueta.zpl");
    EXPECT_EQ(labels::caminhoPorta("ETIQUETA.TXT"), QDir::current().filePath("ETIQUETA.TXT"));
    // A Windows share has no device here and gives an empty path, which must later fail as a port
    // that cannot be opened.
    EXPECT_EQ(labels::caminhoPorta("\\\\servidor\\zebra"), "");
    qunsetenv("ESTEIRA_SERIAL_DIR");
}

TEST(EnviarTextoImpressora, WritesUtf8AndRewritesThePortForEachLabel) {
    TempDir tmp;
    const QString porta = tmp.path("porta");
    labels::EnviarTextoImpressora("^XA^FDPrimeira^FS^XZ", porta);
    labels::EnviarTextoImpressora("^XA^FDAção^FS^XZ", porta);
    // Just the second label is left, so the port is truncated for each label and not appended to.
    // The sender adds the closing CR LF itself.
    EXPECT_EQ(ler(porta), QString("^XA^FDAção^FS^XZ\r\n").toUtf8());
    labels::EnviarTextoImpressora(" \r\n ", porta);  // blank: not sent
    EXPECT_EQ(ler(porta), QString("^XA^FDAção^FS^XZ\r\n").toUtf8());
}

TEST(EnviarTextoImpressora, PrinterThatCannotBeOpenedRaises) {
    for (const QString& porta : {QString("/nao/existe/porta"), portaFechada(), QString("tcp://127.0.0.1"),
                                 QString("tcp://127.0.0.1:9100/fila"), QString("\\\\servidor\\zebra")}) {
        SCOPED_TRACE(qPrintable(porta));
        try {
            labels::EnviarTextoImpressora("^XA^XZ", porta);
            ADD_FAILURE() << "no error";
        } catch (const labels::ErroImpressao& e) {
            // The text carries the port as the caller gave it, so the share appears under its own
            // name and not as the empty path it maps to.
            EXPECT_EQ(e.mensagem(), "Problemas ao abrir conexão com a porta " + porta + " da impressora !");
        }
    }
}

struct CasoArquivo {
    const char* nome;
    const char* conteudo;  // nullptr: no print file
    const char* porta;     // nullptr: a file in the scratch folder; "closed": a network port nobody listens on
    int retorno;
    const char* enviado;   // what the port holds afterwards; nullptr: the port was not written
    const char* mensagem;  // %1 = the printer text; nullptr: no message
};

const CasoArquivo kArquivos[] = {
    // In the ANSI code page both ways: "ção" is three bytes in the file and on the port.
    {"LinesArriveAsOneLine", "^XA^FDA\xE7\xE3o^FS\r\n^FO10,10\n^XZ\r\n", nullptr, 0, "^XA^FDA\xE7\xE3o^FS^FO10,10^XZ\r\n",
     nullptr},
    {"MissingFileFailsSilently", nullptr, nullptr, 1, nullptr, nullptr},
    {"EmptyFileSendsNothing", "", nullptr, 0, nullptr, nullptr},
    {"PortCannotBeOpened", "^XA^XZ", "/nao/existe/porta", 1, nullptr, "Problemas ao abrir a porta %1 da impressora !"},
    {"NetworkPrinterRefuses", "^XA^XZ", "closed", 1, nullptr, "Problemas ao abrir a porta %1 da impressora !"},
};

// The fixture has the same name as the function under test, so the test body must write
// labels::EnviarArquivoPorta; without the qualifier the name would mean this class.
class EnviarArquivoPorta : public ::testing::TestWithParam<CasoArquivo> {};

TEST_P(EnviarArquivoPorta, SendsThePrintFileOrTellsWhyNot) {
    const CasoArquivo& c = GetParam();
    TempDir tmp;
    const QString arquivo = tmp.path("etiqueta_00000047012");
    // A null content leaves the file missing and expects 1, while "" creates an empty file and
    // expects 0.
    if (c.conteudo) gravar(arquivo, c.conteudo);
    const QString porta = !c.porta ? tmp.path("porta") : QString(c.porta) == "closed" ? portaFechada() : QString(c.porta);
    labels::JobContext job;
    // The recorded messages outlive a test, so they are cleared before the call whose messages are
    // compared.
    platform::clearRecordedMessages();

    EXPECT_EQ(labels::EnviarArquivoPorta(job, arquivo, porta), c.retorno);
    if (c.enviado) {
        EXPECT_EQ(ler(porta), QByteArray(c.enviado));
    } else if (!c.porta) {
        // Nothing sent means that the scratch port file was not even created. For the other ports
        // there is no file to look at.
        EXPECT_FALSE(QFile::exists(porta));
    }
    std::vector<platform::RecordedMessage> esperadas;
    if (c.mensagem) esperadas.push_back(mensagem20(QString::fromUtf8(c.mensagem).arg(porta)));
    // The whole list is compared, so a surplus message fails the case as well as a missing one.
    EXPECT_EQ(platform::recordedMessages(), esperadas);
}

INSTANTIATE_TEST_SUITE_P(Casos, EnviarArquivoPorta, ::testing::ValuesIn(kArquivos),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(EnviarArquivoPortaLeitura, PrintFileThatIsNoFileIsShown) {
    TempDir tmp;
    labels::JobContext job;
    platform::clearRecordedMessages();
    // The folder exists but cannot be read as a file. That is reported to the operator, unlike the
    // missing file above, which fails without a message.
    const QString pasta = tmp.path("");
    EXPECT_EQ(labels::EnviarArquivoPorta(job, pasta, tmp.path("porta")), 1);
    EXPECT_EQ(platform::recordedMessages(),
              std::vector{mensagem20("Problemas ao acessar o arquivo de impressão \"" + pasta + "\"!")});
}

// Without a port the address would fall back on some default port of someone else's.
TEST(ImpressoraRede, AnAddressThatIsNotHostAndPortIsRefusedBeforeAnyConnection) {
    for (const QString endereco : {"tcp://127.0.0.1", "tcp://127.0.0.1:", "tcp://:9100", "tcp://127.0.0.1:9100/x",
                                   "udp://127.0.0.1:9100"}) {
        SCOPED_TRACE(endereco.toStdString());
        labels::SaidaRede saida(endereco);
        EXPECT_FALSE(saida.abrir());
        EXPECT_EQ(saida.erro(), "not a printer address tcp://host:port: " + endereco);
    }
    // The one option a printer address takes.
    for (const QString opcao : {"status=on", "status=off&x=1", "timeout=5", "status"}) {
        SCOPED_TRACE(opcao.toStdString());
        const QString endereco = "tcp://127.0.0.1:9100?" + opcao;
        labels::SaidaRede saida(endereco);
        EXPECT_FALSE(saida.abrir());
        EXPECT_EQ(saida.erro(), "unknown printer option \"" + opcao + "\" in " + endereco + ": the only one is status=off");
    }
    labels::SaidaRede semStatus(portaFechada() + "?status=off");
    EXPECT_FALSE(semStatus.abrir());
    EXPECT_EQ(semStatus.erro(), "recusou a conexão");
    EXPECT_FALSE(semStatus.consultaStatus());
}

TEST(ImpressoraRede, LabelsArriveByteForByte) {
    SimPrinterProcess sim;
    ASSERT_TRUE(sim.running());
    labels::EnviarTextoImpressora("^XA^FDAção^FS^XZ", sim.url());
    TempDir tmp;
    // The file holds single-byte characters and must arrive that way, while the label sent as text
    // arrives in UTF-8. The hex escape ends at the "o" because that is no hex digit.
    gravar(tmp.path("arquivo"), "^XA^FDA\xE7\xE3o^FS\r\n^XZ\r\n");
    labels::JobContext job;
    EXPECT_EQ(labels::EnviarArquivoPorta(job, tmp.path("arquivo"), sim.url()), 0);
    EXPECT_EQ(sim.etiquetas(2),
              (QList<QByteArray>{QString("^XA^FDAção^FS^XZ\r\n").toUtf8(), QByteArray("^XA^FDA\xE7\xE3o^FS^XZ\r\n")}));
}

// The labels the simulator kept, as it says when it stops.
int etiquetasAoParar(SimPrinterProcess& sim) {
    if (::kill(static_cast<pid_t>(sim.processo().processId()), SIGTERM) != 0) return -1;
    for (QString l = sim.linha(); !l.isEmpty(); l = sim.linha())
        if (l.startsWith("stopped, labels received: ")) return l.section(' ', -1).toInt();
    return -1;
}

// One label on the network route against the printer simulator in each of its fault modes: only
// a printer that answers its status as ready (or, with the status off, closes in order after the
// whole label) confirms the label; the printer's reason otherwise. A printer that answers is
// never waited out; one that does not, only until the route's deadline.
TEST(ImpressoraRede, ALabelCountsOnlyWhenThePrinterConfirmsIt) {
    constexpr int kPrazoMs = 1500;
    const QString semResposta = labels::kSemRespostaStatus;
    const QString interrompeu = "interrompeu a conexão";
    struct Caso {
        const char* falha;  // "": none
        bool comStatus;
        QStringList motivos;  // empty: confirmed; else one of these (the order of close and label is the system's)
        bool esperaPrazo;  // the printer never answers, so the deadline ends it
        int etiquetas;     // the printer kept
    } casos[] = {
        {"", true, {}, false, 1},
        {"", false, {}, false, 1},
        {"refuse", true, {interrompeu, semResposta}, false, 0},
        {"stall", true, {semResposta}, true, 0},
        {"reset", true, {interrompeu}, false, 0},
        {"reset", false, {interrompeu}, false, 0},
        {"paper-out", true, {semResposta}, true, 0},
        {"head-open", true, {semResposta}, true, 0},
        {"pause", true, {"pausada"}, false, 0},
        {"mute", true, {semResposta}, true, 1},
        {"mute", false, {}, false, 1},
        {"deaf", true, {"não aceitou a conexão no prazo"}, true, 0},
        // Without the query the close is all there is to go by.
        {"paper-out", false, {}, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.falha) + (c.comStatus ? "" : " status=off"));
        SimPrinterProcess sim(*c.falha ? QStringList{"--fault", c.falha} : QStringList{});
        ASSERT_TRUE(sim.running());
        labels::SaidaRede saida(sim.url() + (c.comStatus ? "" : "?status=off"), kPrazoMs);
        QElapsedTimer relogio;
        relogio.start();
        bool ok = saida.abrir();
        if (ok) ok = saida.escrever("^XA^FDCaixa^FS^XZ\r\n");
        ok = saida.fechar() && ok;
        const qint64 ms = relogio.elapsed();
        EXPECT_EQ(ok, c.motivos.isEmpty()) << qPrintable(saida.erro());
        if (!c.motivos.isEmpty()) {
            EXPECT_TRUE(c.motivos.contains(saida.erro())) << qPrintable(saida.erro());
        }
        if (c.esperaPrazo) {
            EXPECT_GE(ms, kPrazoMs - 50);
            EXPECT_LT(ms, kPrazoMs + 1000) << "the deadline does not end the label";
        } else {
            EXPECT_LT(ms, kPrazoMs / 2) << "an answer was waited out";
        }
        EXPECT_EQ(labels::impressoraSemRespostaRecente(sim.url()), c.esperaPrazo);
        EXPECT_EQ(etiquetasAoParar(sim), c.etiquetas);
    }
}

}  // namespace
