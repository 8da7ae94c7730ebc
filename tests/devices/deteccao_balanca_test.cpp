// Finding the port a scale talks on and storing it for the scale item.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "support/PlantFixture.h"
#include "support/PortEnvironment.h"
#include "support/PseudoTerminal.h"
#include "devices/DeteccaoBalanca.h"
#include "devices/Portas.h"
#include "sql/Error.h"

using devices::CarregarParametrizacaoPeriferico;
using devices::DetectarPortaBalanca;
using devices::GravarPortaSerialBalanca;
using devices::LerPortaSerial;
using devices::TComPort;
using devices::TParametrizacaoPeriferico;

namespace {

// A scale that keeps sending "ST,0021500kg" + CR, as the plant's scales do.
const char* const kScaleLoop = "while true; do printf 'ST,0021500kg\\r'; sleep 0.05; done\n";

// Every test starts from one workstation, POSTO-1, with a single default scale item: serial,
// configured on COM3, with detection switched on. Tests then place pretend scales on port names,
// load the item's record and compare the port's state, the stored name and the messages shown.
class DeteccaoBalanca : public PortEnvironment {
protected:
    void SetUp() override {
        // This override replaces the base set-up, so it must call it, and does so before the
        // inherited scratch folder is used.
        PortEnvironment::SetUp();
        QFile loop(scratch.path("scale.sh"));
        ASSERT_TRUE(loop.open(QIODevice::WriteOnly));
        // The file is closed when SetUp returns, so the whole script is on disk before a test can
        // start a scale that runs it.
        loop.write(kScaleLoop);
        db.exec("insert into korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao) "
                "values (1, 1, 'POSTO-1')");
        db.exec("insert into korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, "
                "padrao, comunicacao, porta, detectar_porta_serial) values (5, 1, 1, 'S', 'COM3', 1)");
    }
    // A scale on <name>, sending or silent.
    PseudoTerminal& scale(const QString& name, bool sending = true) {
        const QString device = sending ? "EXEC:/bin/sh " + scratch.path("scale.sh") : QString();
        terminals.push_back(std::make_unique<PseudoTerminal>(devices(), name, device));
        // The reference points at the object on the heap, so it survives growth of the vector and
        // ends only when terminals is cleared.
        PseudoTerminal& t = *terminals.back();
        // EXPECT, because a gtest ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(t.ready()) << name.toStdString();
        return t;
    }
    TParametrizacaoPeriferico record(const QString& porta) {
        // There is no where clause, as item 5 is the only one. The record is then loaded afresh,
        // so it also carries any column a test changed beforehand.
        db.exec("update korva_pcp.parametro_balanca_item set porta = :porta", {{"porta", porta}});
        return CarregarParametrizacaoPeriferico(1, "POSTO-1", 0);
    }
    QString storedPort() {
        return db.exec("select porta from korva_pcp.parametro_balanca_item where id_parametro_balanca_item = 5")
            .rows.at(0).at(0).toString();
    }

    PlantDatabase db{Plant::Empty};
    std::vector<std::unique_ptr<PseudoTerminal>> terminals;
};

TEST_F(DeteccaoBalanca, ReadingAPortReturnsWhatTheScaleSent) {
    scale("COM3");
    scale("COM8", false);
    TComPort port;
    // Contains rather than equals, since the script repeats its frame and one read may hold
    // several.
    EXPECT_TRUE(LerPortaSerial(port, "COM3").contains("ST,0021500kg\r"));
    EXPECT_TRUE(port.connected());
    EXPECT_EQ(LerPortaSerial(port, "COM8"), "");  // silent
    // Silent and missing ports both read as an empty text. Only the open state tells them apart:
    // COM8 stays open, while COM4 ends closed although the name was taken over.
    EXPECT_TRUE(port.connected());
    EXPECT_EQ(port.port(), "COM8");
    EXPECT_EQ(LerPortaSerial(port, "COM4"), "");  // missing
    EXPECT_FALSE(port.connected());
    EXPECT_EQ(port.port(), "COM4");
}

TEST_F(DeteccaoBalanca, FindsTheScaleOnTheFourthNameBehindHeldPorts) {
    // COM1 to COM3 are held by another program although their devices are sending.
    std::vector<std::unique_ptr<QSerialPort>> held;
    for (const char* name : {"COM1", "COM2", "COM3"}) {
        PseudoTerminal& t = scale(name);
        held.push_back(std::make_unique<QSerialPort>());
        held.back()->setPortName(t.path());
        // QSerialPort opens a port for exclusive use, so while these objects live the detection
        // cannot open COM1 to COM3, and COM4 is the first name it can read.
        ASSERT_TRUE(held.back()->open(QIODevice::ReadWrite)) << name;
    }
    scale("COM4");
    const TParametrizacaoPeriferico p = record("COM3");
    TComPort port;
    port.setPort(p.SerialBalanca.PortaComunicacao);

    DetectarPortaBalanca(p, port);
    EXPECT_EQ(storedPort(), "COM4");
    EXPECT_EQ(port.port(), "COM4");
    EXPECT_TRUE(port.connected());  // the scale is read from the detected port from now on
    EXPECT_TRUE(messages().empty());
    // Loading the record again shows that the detected port was written to the very item the
    // station reads at its next start.
    EXPECT_EQ(CarregarParametrizacaoPeriferico(1, "POSTO-1", 0).SerialBalanca.PortaComunicacao, "COM4");
}

TEST_F(DeteccaoBalanca, StoresOnlyAPortThatDiffersFromTheConfiguredOne) {
    const struct {
        const char* what;
        const char* configured;
        const char* current;  // the port's name before detection
        const char* answering;
        const char* stored;   // "-": nothing stored
    } cases[] = {
        {"configured port answers", "COM3", "COM3", "COM3", "-"},
        {"another port answers", "COM3", "COM3", "COM7", "COM7"},
        {"configured port answers in the search", "COM7", "COM2", "COM7", "-"},
        {"current name answers although not configured", "COM3", "COM21", "COM21", "-"},
    };
    for (const auto& c : cases) {
        // Hangs up the scale of the case before, so that only this case's port answers.
        terminals.clear();
        scale(c.answering);
        const TParametrizacaoPeriferico p = record(c.configured);
        // The mark goes in after the record is loaded: p still holds the configured name, while a
        // "-" left in the table proves that nothing was stored. With COM3 configured and COM7
        // answering it becomes COM7; with COM3 answering it stays.
        db.exec("update korva_pcp.parametro_balanca_item set porta = '-'");
        TComPort port;
        port.setPort(c.current);
        DetectarPortaBalanca(p, port);
        EXPECT_EQ(storedPort(), c.stored) << c.what;
        EXPECT_EQ(port.port(), c.answering) << c.what;
        EXPECT_TRUE(port.connected()) << c.what;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(DeteccaoBalanca, NoScaleAnywhereWarnsAndLeavesThePortOnCom20) {
    scale("COM5", false);  // present but silent
    const TParametrizacaoPeriferico p = record("COM3");
    TComPort port;
    port.setPort("COM3");
    DetectarPortaBalanca(p, port);
    // The whole list is compared, so one warning for the entire search is required, not one for
    // each port that failed.
    EXPECT_EQ(messages(), (std::vector<platform::RecordedMessage>{{platform::MessageKind::Warning, platform::kWarningCaption,
                                                                  QString::fromUtf8("Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!")}}));
    // The port object keeps the last name tried, but the stored name stays as configured.
    EXPECT_EQ(port.port(), "COM20");
    EXPECT_EQ(storedPort(), "COM3");
}

TEST_F(DeteccaoBalanca, DoesNothingUnlessTheItemAsksForIt) {
    scale("COM4");
    // Must come before record(), which is what reads the flag into p.
    db.exec("update korva_pcp.parametro_balanca_item set detectar_porta_serial = 0");
    const TParametrizacaoPeriferico p = record("COM3");
    TComPort port;
    port.setPort("COM3");
    DetectarPortaBalanca(p, port);
    EXPECT_EQ(port.port(), "COM3");
    // A scale is sending on COM4, yet the port is neither renamed nor opened: the flag is checked
    // ahead of any attempt to read.
    EXPECT_FALSE(port.connected());
    EXPECT_EQ(storedPort(), "COM3");
    EXPECT_TRUE(messages().empty());
}

TEST_F(DeteccaoBalanca, StoringAPortSkipsBlankNamesAndPassesDatabaseErrorsOn) {
    TParametrizacaoPeriferico p = record("COM3");
    GravarPortaSerialBalanca(p, "COM9");
    EXPECT_EQ(storedPort(), "COM9");
    p.id_parametro_balanca_item = sql::Value(404.0);  // no such scale item
    // The item does not exist, so a blank name that reached the database would throw as COM1 does
    // below. Passing quietly shows that it is skipped earlier.
    EXPECT_NO_THROW(GravarPortaSerialBalanca(p, "   "));
    EXPECT_THROW(GravarPortaSerialBalanca(p, "COM1"), sql::Error);
    EXPECT_EQ(storedPort(), "COM9");
}

}  // namespace
