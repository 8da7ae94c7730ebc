// The label printer's serial side as the station's serial route meets it: a client on the
// pseudo-terminal's link writing labels and host status queries.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "simulators/SimSerialLabelPrinter.h"

namespace {

using simulators::SimLabelPrinter;
using simulators::SimSerialLabelPrinter;
using F = SimLabelPrinter::Fault;

constexpr int kLimiteMs = 3000;

const QByteArray kPronta("\x02" "030,0,0,1218,000,0,0,0,000,0,0,0\x03\r\n"
                         "\x02" "001,0,0,0,0,2,6,0,00000000,1,000\x03\r\n"
                         "\x02" "1234,0\x03\r\n");

// The station's end of the line: the port opened raw, as the serial route opens it.
class Porta {
public:
    explicit Porta(const QString& caminho) {
        fd_ = ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios modo{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &modo) == 0) {
            ::cfmakeraw(&modo);
            ::tcsetattr(fd_, TCSANOW, &modo);
        }
    }
    ~Porta() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool aberta() const { return fd_ >= 0; }
    bool escrever(const QByteArray& dados) {
        return ::write(fd_, dados.constData(), static_cast<size_t>(dados.size())) == dados.size();
    }
    // What the printer said: three strings, or what came until it was quiet for `silencioMs`.
    QByteArray resposta(int silencioMs) {
        QByteArray r;
        (void)QTest::qWaitFor([&] {
            char buf[256];
            for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) r.append(buf, n);
            return r.count("\x03\r\n") >= 3;
        }, silencioMs);
        return r;
    }

private:
    int fd_ = -1;
};

struct Linha {
    QTemporaryDir pasta;
    SimSerialLabelPrinter impressora{pasta.path()};
    bool abrir(SimLabelPrinter::Faults falhas) {
        impressora.setFaults(falhas);
        const bool ok = impressora.open(pasta.filePath("COM3"));
        if (!ok) ADD_FAILURE() << impressora.error().toStdString();
        return ok;
    }
    QByteArray etiqueta(int n) const {
        QFile f(pasta.filePath(QString("label-%1.prn").arg(n, 4, 10, QChar('0'))));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Each ~HS is answered as the network printer answers it, by the same state; a label is what
// came before the query.
TEST(ImpressoraSerial, AnswersHostStatusOnTheLineAsItsStateIs) {
    QByteArray pausada = kPronta;
    pausada[7] = '1';  // string 1, pause flag
    const struct {
        const char* nome;
        SimLabelPrinter::Faults falhas;
        QByteArray status;  // empty: no answer at all
        int etiquetas;
        const char* evento;  // "": none
    } casos[] = {
        {"none", {}, kPronta, 1, ""},
        {"paper-out", {F::PaperOut}, {}, 0, "paper out "},
        {"head-open", {F::HeadOpen}, {}, 0, "head open "},
        {"pause", {F::Pause}, pausada, 0, "paused "},
        {"mute", {F::Mute}, {}, 1, "mute "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Linha linha;
        ASSERT_TRUE(linha.abrir(c.falhas));
        QStringList eventos;
        QObject::connect(&linha.impressora, &SimSerialLabelPrinter::event, [&](const QString& e) { eventos << e; });
        Porta porta(linha.pasta.filePath("COM3"));
        ASSERT_TRUE(porta.aberta());
        ASSERT_TRUE(porta.escrever("^XA^FDCaixa^FS^XZ\r\n~HS"));
        EXPECT_EQ(porta.resposta(c.status.isEmpty() ? 300 : kLimiteMs), c.status);
        EXPECT_EQ(linha.impressora.labels(), c.etiquetas);
        if (c.etiquetas > 0) {
            EXPECT_EQ(linha.etiqueta(1), "^XA^FDCaixa^FS^XZ\r\n");
        }
        EXPECT_EQ(eventos, *c.evento ? QStringList{c.evento + linha.pasta.filePath("COM3")} : QStringList{});
    }
}

// A query cut between two writes is still a query, never stored; each query ends its label; and
// a label no query follows (a route that does not ask) ends once the line is quiet.
TEST(ImpressoraSerial, TheQueryEndsTheLabelAndAQuietLineEndsOneWithout) {
    Linha linha;
    ASSERT_TRUE(linha.abrir({}));
    QStringList linhas;
    QObject::connect(&linha.impressora, &SimSerialLabelPrinter::label, [&](const QString& l) { linhas << l; });
    Porta porta(linha.pasta.filePath("COM3"));
    ASSERT_TRUE(porta.aberta());
    ASSERT_TRUE(porta.escrever("^XA^FDUm^FS^XZ~"));
    QTest::qWait(50);  // each part its own reception
    ASSERT_TRUE(porta.escrever("HS"));
    EXPECT_EQ(porta.resposta(kLimiteMs), kPronta);
    EXPECT_EQ(linha.etiqueta(1), "^XA^FDUm^FS^XZ");
    ASSERT_TRUE(porta.escrever("^XA^FDDois^FS^XZ"));
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return linhas.size() == 2; }, kLimiteMs))
        << "a label without a query never ended";
    EXPECT_GE(relogio.elapsed(), SimSerialLabelPrinter::kSilencioMs - 50);
    EXPECT_LT(relogio.elapsed(), SimSerialLabelPrinter::kSilencioMs + 1000);
    EXPECT_EQ(linha.etiqueta(2), "^XA^FDDois^FS^XZ");
    EXPECT_EQ(linhas, (QStringList{"label 1: 14 bytes from " + linha.pasta.filePath("COM3") + " -> " +
                                       linha.pasta.filePath("label-0001.prn"),
                                   "label 2: 16 bytes from " + linha.pasta.filePath("COM3") + " -> " +
                                       linha.pasta.filePath("label-0002.prn")}));
}

}  // namespace
