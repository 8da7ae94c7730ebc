// The serial port route of a ZPL printer that is asked its status after each label
// ("COM3?status=on"), against `esteira sim printer --pty`, and the options of a port route.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <pty.h>
#include <unistd.h>

#include "support/TempDir.h"
#include "labels/EnviarArquivo.h"
#include "labels/EnviarImpressora.h"
#include "labels/ErroImpressao.h"
#include "labels/EstadoImpressora.h"
#include "labels/JobContext.h"
#include "labels/SaidaImpressora.h"
#include "labels/SaidaSerial.h"

namespace {

// Only guards against a simulator that never answers; it normally answers at once.
constexpr int kEsperaMs = 30000;

// Sets an environment variable for the test's scope.
class Ambiente {
public:
    Ambiente(const char* nome, const QByteArray& valor) : nome_(nome), tinha_(qEnvironmentVariableIsSet(nome)) {
        antes_ = qgetenv(nome);
        qputenv(nome, valor);
    }
    ~Ambiente() {
        if (tinha_) qputenv(nome_, antes_);
        else qunsetenv(nome_);
    }

private:
    const char* nome_;
    bool tinha_;
    QByteArray antes_;
};

// `esteira sim printer --pty DIR/COM3`, storing the labels in DIR/labels.
class ImpressoraSerial {
public:
    ImpressoraSerial(const QString& pasta, const QStringList& opcoes) {
        proc_.setProgram(QStringLiteral(ESTEIRA_BIN_DIR "/esteira"));
        proc_.setArguments(QStringList{"sim", "printer", "--pty", pasta + "/COM3", "--out", pasta} + opcoes);
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start();
        pronta_ = proc_.waitForStarted(kEsperaMs) && linha().startsWith("listening on " + pasta + "/COM3 (");
    }
    ~ImpressoraSerial() {
        if (proc_.state() == QProcess::NotRunning) return;
        proc_.terminate();
        if (!proc_.waitForFinished(kEsperaMs)) proc_.kill();
        proc_.waitForFinished(kEsperaMs);
    }
    bool pronta() const { return pronta_; }

    QString linha() {
        while (!proc_.canReadLine())
            if (!proc_.waitForReadyRead(kEsperaMs)) return {};
        return QString::fromUtf8(proc_.readLine()).trimmed();
    }

    // Stops it; the labels it kept, in their order (their lines come before its last one).
    QList<QByteArray> etiquetasAoParar() {
        static const QRegularExpression re(QStringLiteral("^label \\d+: \\d+ bytes from \\S+ -> (.+)$"));
        QList<QByteArray> out;
        if (::kill(static_cast<pid_t>(proc_.processId()), SIGTERM) != 0) return out;
        for (QString l = linha(); !l.isEmpty() && !l.startsWith("stopped"); l = linha()) {
            const auto m = re.match(l);
            if (!m.hasMatch()) continue;
            QFile f(m.captured(1));
            out << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
        }
        return out;
    }

private:
    QProcess proc_;
    bool pronta_ = false;
};

// One label through the station's port route (print file to port, the printer's reason kept for
// its light) against the serial printer in each mode: with the status asked only a printer that
// answers it is ready confirms the label; one that says nothing fails it at the deadline. Without
// the query the write alone confirms it, as before.
TEST(ImpressoraSerial, ALabelCountsOnlyWhenThePrinterAnswersItsStatus) {
    constexpr int kLimiteMs = 2000;
    constexpr int kPrazoMs = kLimiteMs * 3 / 4;
    const Ambiente limite("ESTEIRA_LABEL_TIMEOUT_MS", QByteArray::number(kLimiteMs));
    const QByteArray etiqueta("^XA^FDCaixa^FS^XZ\r\n");
    struct Caso {
        const char* falha;  // "": none
        const char* opcao;  // after the port's name: "", "?status=on" ...
        bool pelaPasta;     // the route names the port by its path, not as COM3
        const char* motivo;  // "": confirmed
        bool esperaPrazo;
        int etiquetas;
    } casos[] = {
        {"", "?status=on", false, "", false, 1},
        {"", "?status=on", true, "", false, 1},
        {"pause", "?status=on", false, "pausada", false, 0},
        {"pause", "?status=on", true, "pausada", false, 0},
        {"paper-out", "?status=on", false, "não respondeu ao status", true, 0},
        {"head-open", "?status=on", false, "não respondeu ao status", true, 0},
        {"mute", "?status=on", false, "não respondeu ao status", true, 1},
        {"mute", "", false, "", false, 1},
        {"mute", "?status=off", false, "", false, 1},
        {"paper-out", "", false, "", false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.falha) + " " + c.opcao + (c.pelaPasta ? " by path" : ""));
        TempDir tmp;
        const Ambiente serial("ESTEIRA_SERIAL_DIR", tmp.path("").toUtf8());
        ImpressoraSerial sim(tmp.path(""), *c.falha ? QStringList{"--fault", c.falha} : QStringList{});
        ASSERT_TRUE(sim.pronta());
        const QString arquivo = tmp.path("etiqueta_00000047012");
        {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("^XA^FDCaixa^FS\r\n^XZ\r\n");
        }
        const QString porta = (c.pelaPasta ? tmp.path("COM3") : QString("COM3")) + c.opcao;
        labels::JobContext job;
        QElapsedTimer relogio;
        relogio.start();
        const int r = labels::EnviarArquivoPorta(job, arquivo, porta);
        const qint64 ms = relogio.elapsed();
        EXPECT_EQ(r, *c.motivo ? 1 : 0);
        EXPECT_EQ(job.motivoImpressora, QString::fromUtf8(c.motivo));
        if (c.esperaPrazo) {
            EXPECT_GE(ms, kPrazoMs - 50);
            EXPECT_LT(ms, kPrazoMs + 1000) << "the deadline does not end the label";
        } else {
            EXPECT_LT(ms, kPrazoMs / 2) << "an answer was waited out";
        }
        EXPECT_EQ(labels::impressoraSemRespostaRecente(porta), c.esperaPrazo);
        EXPECT_EQ(sim.etiquetasAoParar(), QList<QByteArray>(c.etiquetas, etiqueta));
    }
}

// A template label's route raises the printer's reason with its error, for the job to keep.
TEST(ImpressoraSerial, ATemplateLabelCarriesThePrintersReasonToo) {
    TempDir tmp;
    const Ambiente serial("ESTEIRA_SERIAL_DIR", tmp.path("").toUtf8());
    ImpressoraSerial sim(tmp.path(""), {"--fault", "pause"});
    ASSERT_TRUE(sim.pronta());
    try {
        labels::EnviarTextoImpressora("^XA^FDCaixa^FS^XZ", "COM3?status=on");
        ADD_FAILURE() << "a paused printer confirmed the label";
    } catch (const labels::ErroImpressao& e) {
        EXPECT_EQ(e.mensagem(), "Problemas ao abrir conexão com a porta COM3?status=on da impressora !");
        EXPECT_EQ(e.motivo(), "pausada");
    }
    EXPECT_EQ(sim.etiquetasAoParar(), QList<QByteArray>{});
}

// A late answer to the last label is no answer to this one: the port drops what it holds first.
// The test's own pseudo-terminal is the printer: a ready answer waits on the line, and nothing
// answers this label's query.
TEST(ImpressoraSerial, AnAnswerLeftOnTheLineIsNotTheNextLabelsAnswer) {
    int mestre = -1, escravo = -1;
    char nome[256] = {};
    ASSERT_EQ(::openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
    const QByteArray pronta("\x02" "030,0,0,1218,000,0,0,0,000,0,0,0\x03\r\n"
                            "\x02" "001,0,0,0,0,2,6,0,00000000,1,000\x03\r\n"
                            "\x02" "1234,0\x03\r\n");
    ASSERT_EQ(::write(mestre, pronta.constData(), static_cast<size_t>(pronta.size())), pronta.size());
    labels::SaidaSerial saida(QString::fromLocal8Bit(nome), 400);
    ASSERT_TRUE(saida.abrir()) << qPrintable(saida.erro());
    ASSERT_TRUE(saida.escrever("^XA^XZ\r\n"));
    EXPECT_FALSE(saida.fechar());
    EXPECT_EQ(saida.erro(), labels::kSemRespostaStatus);
    ::close(escravo);
    ::close(mestre);
}

TEST(OpcoesPorta, ASerialPortTakesStatusOnOrOffAndNothingElse) {
    struct Caso {
        const char* rota;
        bool comOpcoes;
        const char* porta;
        bool status;
        const char* erro;  // "": none
    } casos[] = {
        {"COM3?status=on", true, "COM3", true, ""},
        {"com12:?status=on", true, "com12:", true, ""},
        {"COM3?status=off", true, "COM3", false, ""},
        {"/dev/ttyUSB0?status=on", true, "/dev/ttyUSB0", true, ""},
        {"COM3?status=yes", true, "COM3", false,
         "unknown printer option \"status=yes\" in COM3?status=yes: a serial port takes status=on or status=off"},
        {"COM3?baud=9600", true, "COM3", false,
         "unknown printer option \"baud=9600\" in COM3?baud=9600: a serial port takes status=on or status=off"},
        {"COM3?", true, "COM3", false, "unknown printer option \"\" in COM3?: a serial port takes status=on or status=off"},
        {"COM3", false, "", false, ""},
        {"/dev/ttyS0", false, "", false, ""},
        {"LPT1?status=on", false, "", false, ""},
        {"ETIQUETA.TXT?status=on", false, "", false, ""},
        {"tcp://127.0.0.1:9100?status=on", false, "", false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rota);
        labels::OpcoesPorta o;
        ASSERT_EQ(labels::lerOpcoesPorta(c.rota, o), c.comOpcoes);
        if (!c.comOpcoes) continue;
        EXPECT_EQ(o.porta, c.porta);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.erro, QString::fromUtf8(c.erro));
    }
}

// The options name no other port: the path is the plain name's, and a refused option opens
// nothing; a port asked its status must be one that can answer.
TEST(OpcoesPorta, TheRouteWithOptionsIsTheSamePortOrRefusedBeforeAnyWrite) {
    TempDir tmp;
    const Ambiente serial("ESTEIRA_SERIAL_DIR", tmp.path("").toUtf8());
    EXPECT_EQ(labels::caminhoPorta("COM3?status=on"), tmp.path("COM3"));
    EXPECT_EQ(labels::caminhoPorta("COM3"), tmp.path("COM3"));
    EXPECT_EQ(labels::observacaoDaImpressora("COM3?status=on"), "");

    const auto recusada = labels::saidaImpressora("COM3?baud=9600", false);
    EXPECT_FALSE(recusada->abrir());
    EXPECT_EQ(recusada->erro(),
              "unknown printer option \"baud=9600\" in COM3?baud=9600: a serial port takes status=on or status=off");
    EXPECT_FALSE(QFile::exists(tmp.path("COM3")));

    // A plain file standing in for the port: written as before without the query, refused with it.
    const auto semStatus = labels::saidaImpressora("COM3?status=off", false);
    ASSERT_TRUE(semStatus->abrir()) << qPrintable(semStatus->erro());
    EXPECT_TRUE(semStatus->escrever("^XA^XZ"));
    EXPECT_TRUE(semStatus->fechar());
    const auto comStatus = labels::saidaImpressora("COM3?status=on", false);
    EXPECT_FALSE(comStatus->abrir());
    EXPECT_EQ(comStatus->erro(), "\"" + tmp.path("COM3") + "\" não é uma porta serial");
    labels::SaidaSerial devNull("/dev/null");
    EXPECT_FALSE(devNull.abrir());
    EXPECT_EQ(devNull.erro(), "\"/dev/null\" não é uma porta serial");
}

}  // namespace
