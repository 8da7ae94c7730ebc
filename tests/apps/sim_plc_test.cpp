// `esteira sim plc`: the PLC of an Asuan line, driven from here as the station drives it: ready
// flag 1, wait for the data flag, read the 32 data registers, clear both flags, ready again.
#include <gtest/gtest.h>

#include <modbus.h>

#include <QFile>
#include <QRegularExpression>

#include <csignal>

#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace {

// Plays the station as a Modbus TCP client against `esteira sim plc`, run as a child process on a
// port the system picks. A box passes through two flags and a block of registers: the station
// raises ready, finds the data flag at 1, reads the block, then lowers ready and the data flag.
// The tests follow this in the registers and in the printed lines, which have to be read in the
// order they come. Boxes are taken from a script or a plant database, and parar() ends a run by
// signal and checks the delivered count.
constexpr int kEspera = 10000;  // ms for any line of the simulator

// The station's side of the Modbus connection.
class Estacao {
public:
    // Connects at once but reports failure only through conectada(), which a test checks before it
    // uses any register. The response timeout is 5 seconds and 0 microseconds. The context belongs
    // to this object and is closed, then freed, by the destructor.
    explicit Estacao(int porta) : ctx_(modbus_new_tcp("127.0.0.1", porta)) {
        modbus_set_response_timeout(ctx_, 5, 0);
        conectada_ = modbus_connect(ctx_) == 0;
    }
    ~Estacao() {
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    bool conectada() const { return conectada_; }
    int ler(int registro) {
        uint16_t v = 0;
        // A failed read returns 0, which could pass for a flag that is down; the recorded failure
        // still fails the test.
        if (modbus_read_registers(ctx_, registro, 1, &v) != 1) ADD_FAILURE() << "read " << registro << " failed";
        return v;
    }
    void escrever(int registro, int valor) {
        if (modbus_write_register(ctx_, registro, valor) != 1) ADD_FAILURE() << "write " << registro << " failed";
    }
    // The 32 data registers as character codes, trailing zeros dropped.
    QByteArray dados(int base) {
        uint16_t v[32] = {};
        if (modbus_read_registers(ctx_, base, 32, v) != 32) ADD_FAILURE() << "read of the data registers failed";
        QByteArray texto;
        // Each register carries one character in its low byte: 0x00E7 becomes the byte E7. The
        // registers after a short text must hold 0 to be dropped below, so leftovers of a longer
        // box would show up in the result.
        for (const uint16_t c : v) texto += static_cast<char>(c);
        while (texto.endsWith('\0')) texto.chop(1);
        return texto;
    }

private:
    modbus_t* ctx_;
    bool conectada_ = false;
};

// Reads the simulator's lines until one matches; the lines read on the way are returned too.
QString esperarLinha(SimProcess& sim, const QString& padrao) {
    // Lines that do not match are consumed and can afterwards be found only in sim.lines. The time
    // limit holds for each line, not for the whole search, and an empty line from readLine() ends
    // it as a failure.
    const QRegularExpression re(padrao);
    for (;;) {
        const QString linha = sim.readLine(kEspera);
        if (linha.isEmpty()) {
            ADD_FAILURE() << "no line matching \"" << padrao.toStdString() << "\"; lines: "
                          << sim.lines.join(" | ").toStdString() << "; stderr: " << sim.errors().toStdString();
            return {};
        }
        if (re.match(linha).hasMatch()) return linha;
    }
}

quint16 portaEscutada(SimProcess& sim) {
    const QString primeira = sim.readLine(kEspera);
    const QRegularExpressionMatch m = QRegularExpression("^listening on 127\\.0\\.0\\.1:(\\d+)$").match(primeira);
    EXPECT_TRUE(m.hasMatch()) << primeira.toStdString() << " / " << sim.errors().toStdString();
    // Without a match captured(1) is empty and the port becomes 0.
    return static_cast<quint16>(m.captured(1).toUInt());
}

void parar(SimProcess& sim, int sinal, int entregues) {
    ASSERT_EQ(::kill(static_cast<pid_t>(sim.process.processId()), sinal), 0);
    // Looks past lines still unread, such as those about the station's connection, to the closing
    // one, and checks its count.
    EXPECT_EQ(esperarLinha(sim, "^stopped"), QStringLiteral("stopped, boxes delivered: %1").arg(entregues));
    ASSERT_TRUE(sim.finish(kEspera));
    // NormalExit means that the signal was handled; a process killed by it would be reported as
    // CrashExit.
    EXPECT_EQ(sim.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process.exitCode(), 0);
}

TEST(SimPlc, RunsTheReadyDataHandshakeForEachScriptedBox) {
    TempDir tmp;
    const QString script = tmp.path("caixas.txt");
    {
        // The block closes the file, and so flushes it, before the simulator reads it.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A full reading, a short one after it (the tail must be cleared), an 8-bit character,
        // and a line longer than the 32 registers.
        f.write("0000101010000104501R1001%19000g\r\n\nABC\n\xC3\xA7" "aixa\n"
                "0123456789012345678901234567890123456789\n");
    }
    // What the four boxes must look like in the registers: the UTF-8 pair C3 A7 becomes the one
    // character E7, and the 40 digits are cut to 32. If the tail were not cleared, "ABC" would
    // read "ABC0101010000104501R1001%19000g". The literal is split after \xE7 because the "a" that
    // follows would be taken as another hex digit.
    const QByteArray esperadas[] = {"0000101010000104501R1001%19000g", "ABC", "\xE7" "aixa",
                                    "01234567890123456789012345678901"};
    // The first row relies on the default registers; the second moves all three and puts the data
    // flag below the ready flag, so neither their order nor their being neighbours may matter.
    const struct {
        QStringList opcoes;
        int pronto, dados, base;
    } tags[] = {
        {{}, 10, 11, 100},
        {{"--ready", "20", "--data", "5", "--base", "300"}, 20, 5, 300},
    };
    for (const auto& t : tags) {
        SCOPED_TRACE(t.opcoes.join(' ').toStdString());
        SimProcess sim(QStringList{"plc", "--tcp", "127.0.0.1:0", "--script", script} + t.opcoes);
        const quint16 porta = portaEscutada(sim);
        ASSERT_NE(porta, 0);
        Estacao estacao(porta);
        ASSERT_TRUE(estacao.conectada());
        esperarLinha(sim, "^station connected from 127\\.0\\.0\\.1:\\d+$");
        EXPECT_EQ(estacao.ler(t.dados), 0) << "no box before the station is ready";

        int n = 0;
        for (const QByteArray& caixa : esperadas) {
            SCOPED_TRACE(caixa.toStdString());
            ++n;
            estacao.escrever(t.pronto, 1);
            // These exact reads fix the order of the printed lines too: ready seen, box placed,
            // data flag raised.
            EXPECT_EQ(sim.readLine(kEspera), "pronto 1");
            // The PLC serves one request at a time, so the box is in place by the next read.
            ASSERT_EQ(estacao.ler(t.dados), 1);
            EXPECT_EQ(estacao.dados(t.base), caixa);
            EXPECT_TRUE(sim.readLine(kEspera).startsWith(QStringLiteral("box %1: ").arg(n)));
            EXPECT_EQ(sim.readLine(kEspera), "dados 1");
            // Ready goes down first. If the data flag were cleared while ready was still 1, the
            // registers would show a station asking for its next box.
            estacao.escrever(t.pronto, 0);
            estacao.escrever(t.dados, 0);
            EXPECT_EQ(sim.readLine(kEspera), "pronto 0");
            EXPECT_EQ(sim.readLine(kEspera), "dados 0");
            EXPECT_EQ(estacao.ler(t.dados), 0) << "no box while the station is taking one";
            EXPECT_EQ(estacao.dados(t.base), caixa) << "the registers keep the last box";
        }
        // A fifth request after four boxes: the simulator stays up and simply leaves the data flag
        // at 0.
        estacao.escrever(t.pronto, 1);
        EXPECT_EQ(sim.readLine(kEspera), "pronto 1");
        EXPECT_EQ(estacao.ler(t.dados), 0) << "the script has no more boxes";
        parar(sim, SIGTERM, 4);
    }
}

TEST(SimPlc, TakesTheBoxesOfALineFromAPlantDatabase) {
    TempDir tmp;
    const QString db = tmp.path("demo.db");
    QProcess init;
    init.start(ESTEIRA_BIN_DIR "/esteira", {"db", "init", db, "--demo"});
    ASSERT_TRUE(init.waitForFinished(60000));
    ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();

    SimProcess sim({"plc", "--tcp", "127.0.0.1:0", "--boxes-from", db, "--line", "4", "--count", "2"});
    const quint16 porta = portaEscutada(sim);
    Estacao estacao(porta);
    ASSERT_TRUE(estacao.conectada());
    QByteArrayList caixas;
    // Asks three times though --count allows two: the third request finds the data flag at 0 and
    // leaves the loop. A simulator ignoring the limit would hand over a third box and fail the
    // size check.
    for (int i = 0; i < 3; ++i) {
        estacao.escrever(10, 1);
        if (estacao.ler(11) != 1) break;
        caixas << estacao.dados(100);
        estacao.escrever(10, 0);
        estacao.escrever(11, 0);
    }
    ASSERT_EQ(caixas.size(), 2) << "--count 2";
    // Nine digits of product code, ten of pre-label id, "R10" with "01" piece, then the weight in
    // grams.
    const QRegularExpression leitura("^(\\d{9})(\\d{10})R1001%(\\d+)g$");
    qint64 anterior = 0;
    for (const QByteArray& c : caixas) {
        SCOPED_TRACE(c.toStdString());
        const QRegularExpressionMatch m = leitura.match(QString::fromLatin1(c));
        ASSERT_TRUE(m.hasMatch());
        // The box's pre-label belongs to line 4, with that product, and the weight is the
        // product's gross weight.
        QProcess q;
        q.start(ESTEIRA_BIN_DIR "/esteira",
                {"db", "query", db,
                 "select pe.id_linha_producao || '/' || p.codigo_produto || '/' || (p.peso_bruto * 1000) x "
                 "from korva_pcp.pre_etiqueta pe join korva_ven.produto p "
                 "on p.sequencial_produto = pe.sequencial_produto where pe.id_pre_etiqueta = :id",
                 "id=" + QString::number(m.captured(2).toLongLong())});
        ASSERT_TRUE(q.waitForFinished(60000));
        const QStringList linhas = QString::fromUtf8(q.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // The row asked for is the second line of the query's output; a pre-label id that is not
        // in the database would leave no such line.
        ASSERT_EQ(linhas.size(), 2) << q.readAllStandardError().toStdString();
        // The captured texts are turned into numbers, which drops their zero filling, before being
        // set against the database's values.
        EXPECT_EQ(linhas[1].trimmed(), QStringLiteral("4/%1/%2")
                                            .arg(m.captured(1).toLongLong())
                                            .arg(m.captured(3).toLongLong()));
        // Strictly greater, so the same box delivered twice fails as well.
        EXPECT_GT(m.captured(2).toLongLong(), anterior) << "in pre-label order";
        anterior = m.captured(2).toLongLong();
    }
    // SIGINT here and SIGTERM in the scripted test must lead to the same orderly end.
    parar(sim, SIGINT, 2);
}

TEST(SimPlc, RefusesABadCommandLine) {
    // The less obvious cases are about registers: 70000 is above the highest address, 65535; a
    // base of 65510 would need registers up to 65541; ready 11 is the default data flag; and data
    // 131 is the last register of the default block, 100 to 131.
    const QStringList casos[] = {
        {},
        {"--tcp"},
        {"--tcp", "127.0.0.1"},
        {"--tcp", "127.0.0.1:0", "--ready", "x"},
        {"--tcp", "127.0.0.1:0", "--ready", "70000"},
        {"--tcp", "127.0.0.1:0", "--base", "65510"},
        {"--tcp", "127.0.0.1:0", "--ready", "11"},
        {"--tcp", "127.0.0.1:0", "--data", "131"},
        {"--tcp", "127.0.0.1:0", "--boxes-from", "x.db"},
        {"--tcp", "127.0.0.1:0", "--script", "a", "--boxes-from", "x.db", "--line", "4"},
        {"--tcp", "127.0.0.1:0", "--count", "-1"},
    };
    for (const QStringList& args : casos) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        QProcess p;
        p.start(ESTEIRA_BIN_DIR "/esteira", QStringList{"sim", "plc"} + args);
        ASSERT_TRUE(p.waitForFinished(30000));
        // Exit code 2 marks a command line that is refused; the unreadable script below is a
        // well-formed command that fails later, with 1.
        EXPECT_EQ(p.exitCode(), 2);
        const QByteArray erro = p.readAllStandardError();
        EXPECT_TRUE(erro.startsWith("esteira: ") && erro.contains("usage:")) << erro.constData();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
    QProcess semScript;
    semScript.start(ESTEIRA_BIN_DIR "/esteira", {"sim", "plc", "--tcp", "127.0.0.1:0", "--script", "/nonexistent/x"});
    ASSERT_TRUE(semScript.waitForFinished(30000));
    EXPECT_EQ(semScript.exitCode(), 1);
    EXPECT_TRUE(semScript.readAllStandardError().contains("cannot read /nonexistent/x"));
}

}  // namespace
