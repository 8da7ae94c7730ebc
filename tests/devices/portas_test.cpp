// Opening, closing and probing the scale and reader serial ports, and PORT.INI.
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "support/PortEnvironment.h"
#include "support/PseudoTerminal.h"
#include "devices/TComDataPacket.h"
#include "devices/DeteccaoBalanca.h"
#include "devices/Portas.h"

using devices::AbrirPortaBalanca;
using devices::AbrirPortaLeitor;
using devices::FecharDispositivo;
using devices::GravarConfiguracaoPorta;
using devices::LerPortaSerial;
using devices::MensagemPortaIndisponivel;
using devices::PastaTemporariaPortas;
using devices::PortaExiste;
using devices::TClientSocket;
using devices::TComDataPacket;
using devices::TComPort;
using devices::TControleFluxo;
using devices::TParametrizacaoPeriferico;
using devices::TParidadePeriferico;
using devices::TServerSocket;
using devices::cfHardware;
using devices::cfNenhum;
using devices::cfSoftware;
using devices::kMensagemDispositivoDesconhecido;
using devices::ppEspaco;
using devices::ppImpar;
using devices::ppMarca;
using devices::ppNenhum;
using devices::ppPar;

namespace {

// Builds a loaded reader record: 9600 baud, 8 data bits, 1 stop bit and a carriage return as end
// of packet. Start string, parity and flow control keep the record's defaults, so a test that
// depends on them sets them itself. An empty name here is not the same as a default-constructed
// record: AbrirPortaLeitor warns about the first, and turns to PORT.INI for the second.
TParametrizacaoPeriferico leitor(const QString& porta) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.SerialLeitor.PortaComunicacao = porta;
    p.StringFimLeitor = "\r";
    p.SerialLeitor.BitsSegundos = 9600;
    p.SerialLeitor.BitsDados = 8;
    p.SerialLeitor.BitsParada = 1;
    return p;
}

// Fills only the scale half of the record. With an empty name AbrirPortaBalanca returns false and
// shows nothing, where the reader would warn.
TParametrizacaoPeriferico balanca(const QString& porta) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.SerialBalanca.PortaComunicacao = porta;
    p.SerialBalanca.BitsSegundos = 9600;
    p.SerialBalanca.BitsDados = 8;
    p.SerialBalanca.BitsParada = 1;
    return p;
}

// One row of line settings in Qt's own types, used both for what a test expects and for what a
// port holds. It is filled by position here and in the tables below, so the field order must not
// change without changing them too.
struct Serial {
    qint32 baud;
    QSerialPort::DataBits data;
    QSerialPort::StopBits stop;
    QSerialPort::Parity parity;
    QSerialPort::FlowControl flow;
};

Serial settingsOf(const TComPort& p) {
    return {p.baudRate(), p.dataBits(), p.stopBits(), p.parity(), p.flowControl()};
}

// Reads the port once and compares all five values with EXPECT, so a single run shows each setting
// that differs. The text in where names the table row that failed.
void expectSettings(const TComPort& port, const Serial& s, const std::string& where) {
    const Serial got = settingsOf(port);
    EXPECT_EQ(got.baud, s.baud) << where;
    EXPECT_EQ(got.data, s.data) << where;
    EXPECT_EQ(got.stop, s.stop) << where;
    EXPECT_EQ(got.parity, s.parity) << where;
    EXPECT_EQ(got.flow, s.flow) << where;
}

// Gives a port known values before it is opened, so a test can tell a value that was refused from
// one that was applied. 4800 baud and 6 data bits are requested by no table row: finding them
// afterwards means the request was ignored. One stop bit serves the opposite purpose, since a
// request of 0 must replace it by two.
void presetPort(TComPort& port) {
    port.setBaudRate(4800);
    port.setDataBits(QSerialPort::Data6);
    port.setStopBits(QSerialPort::OneStop);
    port.setParity(QSerialPort::NoParity);
    port.setFlowControl(QSerialPort::NoFlowControl);
}

using Ports = PortEnvironment;

TEST_F(Ports, SettingsFolderIsCreatedUnderTheTemporaryFolder) {
    QString folder = PastaTemporariaPortas();
    EXPECT_EQ(folder, scratch.path("tmp/VALDRONE/"));
    EXPECT_TRUE(QDir(folder).exists());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The folder was deleted after the first call, so this fails if the function remembers having
    // made it instead of looking again.
    EXPECT_EQ(PastaTemporariaPortas(), folder);  // made again on every request
    EXPECT_TRUE(QDir(folder).exists());

    qputenv("TMPDIR", scratch.path("missing").toUtf8());  // no temporary folder at all
    folder = PastaTemporariaPortas();
    EXPECT_EQ(folder, "/tmp/KORVA/");
    EXPECT_TRUE(QDir(folder).exists());
}

// Other local users can neither read the settings nor plant a link where PORT.INI is written.
TEST_F(Ports, SettingsFolderIsPrivateAndALinkInItsPlaceIsRefused) {
    // The mask holds the group and other bits only, so the owner's rights are not pinned down.
    // Mode 0700 leaves nothing under the mask and passes; 0750 would leave group read and execute
    // and fail.
    const QString folder = PastaTemporariaPortas();
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                                 QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup),
              QFile::Permissions());
    // The real folder has to go first, because a link cannot be created over an existing name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(scratch.path("victim")));
    ASSERT_TRUE(QFile::link(scratch.path("victim"), scratch.path("tmp/VALDRONE")));
    // Refusal is told by an empty string, so callers must check for it before they append a file
    // name.
    EXPECT_EQ(PastaTemporariaPortas(), QString());

    PseudoTerminal com3(devices(), "COM3");
    ASSERT_TRUE(com3.ready());
    TComPort port;
    // The port must really open: FecharDispositivo stores settings only for an open port, and
    // without that attempt the empty folder at the end would prove nothing.
    ASSERT_TRUE(AbrirPortaBalanca(&port, balanca("COM3")));
    FecharDispositivo(&port);  // would store PORT.INI
    EXPECT_FALSE(port.connected());
    EXPECT_TRUE(QDir(scratch.path("victim")).isEmpty());
}

TEST_F(Ports, ScaleRecordMapsOntoThePortSettings) {
    // In these rows a baud rate or data size that is not accepted leaves the preset alone: 1000
    // ends as 4800, and 9, 4 or 0 data bits end as 6. Stop bits have no such fallback: 1 and 1.5
    // map to themselves, and the other values used here (0, 1.2, 2 and -1) become two stop bits.
    const struct {
        int baud, data;
        double stop;
        TParidadePeriferico parity;
        TControleFluxo flow;
        Serial expected;
    } cases[] = {
        {19200, 7, 1, ppPar, cfNenhum, {19200, QSerialPort::Data7, QSerialPort::OneStop, QSerialPort::EvenParity, QSerialPort::NoFlowControl}},
        {1000, 9, 0, ppImpar, cfHardware, {4800, QSerialPort::Data6, QSerialPort::TwoStop, QSerialPort::OddParity, QSerialPort::HardwareControl}},
        {115200, 5, 1.5, ppMarca, cfSoftware, {115200, QSerialPort::Data5, QSerialPort::OneAndHalfStop, QSerialPort::MarkParity, QSerialPort::SoftwareControl}},
        {256000, 4, 2, ppEspaco, cfNenhum, {256000, QSerialPort::Data6, QSerialPort::TwoStop, QSerialPort::SpaceParity, QSerialPort::NoFlowControl}},
        {110, 8, 1.2, ppNenhum, cfNenhum, {110, QSerialPort::Data8, QSerialPort::TwoStop, QSerialPort::NoParity, QSerialPort::NoFlowControl}},
        {14400, 0, -1, ppNenhum, cfNenhum, {14400, QSerialPort::Data6, QSerialPort::TwoStop, QSerialPort::NoParity, QSerialPort::NoFlowControl}},
    };
    for (const auto& c : cases) {
        // Labels the row in failure messages. The stop bits are a double, so the first row reads
        // "19200/7/1.000000".
        const std::string where = std::to_string(c.baud) + "/" + std::to_string(c.data) + "/" + std::to_string(c.stop);
        TComPort port;
        presetPort(port);
        // The settings are applied before the open is tried, so they can be read from the port
        // although the call returns false. This also keeps the table independent of what a
        // pseudo-terminal accepts, such as 1.5 stop bits.
        TParametrizacaoPeriferico p = balanca("COM9");  // no such device: configured, not opened
        p.SerialBalanca.BitsSegundos = c.baud;
        p.SerialBalanca.BitsDados = c.data;
        p.SerialBalanca.BitsParada = c.stop;
        p.SerialBalanca.Paridade = c.parity;
        p.SerialBalanca.ControleFluxo = c.flow;
        EXPECT_FALSE(AbrirPortaBalanca(&port, p)) << where;
        EXPECT_EQ(port.port(), "COM9");
        expectSettings(port, c.expected, where);
    }
}

TEST_F(Ports, MissingOrUnknownDevicesAreReportedWithTheirMessages) {
    // These objects are shared by the rows and captured by reference, so they must outlive the
    // table. Sharing the port also lets each row check that it was left closed.
    TComPort port;
    TClientSocket client;
    TServerSocket server;
    QObject other;
    // An empty shown list means the call must fail in silence, as for a scale with no port name or
    // no loaded record. One row spells out the unknown-device text and the others use the
    // constant, which ties the constant to its wording. For an object of the wrong kind that text
    // is the only message, even though COM3 does not exist here either.
    const struct {
        const char* what;
        std::function<bool()> open;
        std::vector<platform::RecordedMessage> shown;
    } cases[] = {
        {"scale on a missing port", [&] { return AbrirPortaBalanca(&port, balanca("COM12")); },
         {warning(QString::fromUtf8("Porta de Comunicação parametrizada \"COM12\" não existe ou está indisponível."))}},
        {"scale without a port", [&] { return AbrirPortaBalanca(&port, balanca("")); }, {}},
        {"scale record not loaded", [&] { return AbrirPortaBalanca(&port, TParametrizacaoPeriferico{}); }, {}},
        {"reader on a missing port", [&] { return AbrirPortaLeitor(&port, nullptr, leitor("COM2")); },
         {warning(QString::fromUtf8("Leitor Serial parametrizado \"COM2\" não existe ou está indisponível."))}},
        {"reader without a port", [&] { return AbrirPortaLeitor(&port, nullptr, leitor("")); },
         {warning(QString::fromUtf8("Leitor Serial parametrizado \"\" não existe ou está indisponível."))}},
        {"scale on a server", [&] { return AbrirPortaBalanca(&server, balanca("COM3")); },
         {warning(QString::fromUtf8("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"))}},
        {"scale on another object", [&] { return AbrirPortaBalanca(&other, balanca("COM3")); },
         {warning(kMensagemDispositivoDesconhecido)}},
        {"scale on nothing", [&] { return AbrirPortaBalanca(nullptr, balanca("COM3")); },
         {warning(kMensagemDispositivoDesconhecido)}},
        {"reader on a client", [&] { return AbrirPortaLeitor(&client, nullptr, leitor("COM2")); },
         {warning(kMensagemDispositivoDesconhecido)}},
    };
    for (const auto& c : cases) {
        // Messages pile up until cleared, and each row compares the whole list, so a leftover from
        // the row before would fail the next one.
        platform::clearRecordedMessages();
        EXPECT_FALSE(c.open()) << c.what;
        EXPECT_EQ(messages(), c.shown) << c.what;
        EXPECT_FALSE(port.connected()) << c.what;
    }
}

TEST_F(Ports, PortExistsOnlyWhenItCanBeOpenedExclusively) {
    PseudoTerminal com3(devices(), "COM3");
    PseudoTerminal com12(devices(), "COM12");
    ASSERT_TRUE(com3.ready() && com12.ready());
    // A file with a valid port name in the device folder separates "the name is there" from "it
    // opens as a serial port".
    QFile notADevice(scratch.path("dev/COM5"));
    ASSERT_TRUE(notADevice.open(QIODevice::WriteOnly));
    notADevice.close();

    EXPECT_TRUE(PortaExiste("COM3"));
    EXPECT_TRUE(PortaExiste("COM12"));     // two digits: still a name in the device folder
    EXPECT_TRUE(PortaExiste(com3.path()));  // a name holding "/" is a path
    EXPECT_FALSE(PortaExiste("COM4"));
    EXPECT_FALSE(PortaExiste("COM5"));      // a plain file is no serial port
    EXPECT_FALSE(PortaExiste(""));

    // Another program holding the port: it does not exist until released.
    QSerialPort holder;
    holder.setPortName(com3.path());
    // QSerialPort opens a device for exclusive access, so a second open fails while holder has it,
    // even within the same process.
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    EXPECT_FALSE(PortaExiste("COM3"));
    TComPort port;
    EXPECT_FALSE(AbrirPortaBalanca(&port, balanca("COM3")));
    // A busy port gives the same text as a missing one. The list holds exactly one entry although
    // PortaExiste has also failed several times by now: probing is silent, and only opening
    // reports.
    EXPECT_EQ(messages(), std::vector{warning(MensagemPortaIndisponivel("COM3"))});
    holder.close();
    EXPECT_TRUE(PortaExiste("COM3"));
    // Opening straight after a successful probe shows that PortaExiste releases the port it tried;
    // had it kept the port, this call would find it busy.
    EXPECT_TRUE(AbrirPortaBalanca(&port, balanca("COM3")));
    EXPECT_TRUE(port.connected());
}

TEST_F(Ports, ReaderPacketsRoundTripAndPortIniIsWrittenOnClose) {
    PseudoTerminal com3(devices(), "COM3");
    ASSERT_TRUE(com3.ready());
    TComPort port;
    TComDataPacket splitter;
    QSignalSpy packets(&splitter, &TComDataPacket::packet);

    TParametrizacaoPeriferico p = leitor("COM3");
    p.StringInicioLeitor = "#";
    p.SerialLeitor.BitsSegundos = 19200;
    p.SerialLeitor.BitsDados = 7;
    p.SerialLeitor.BitsParada = 2;
    p.SerialLeitor.Paridade = ppPar;
    p.SerialLeitor.ControleFluxo = cfSoftware;
    // Opening a reader also joins the splitter to the port and copies both strings from the record
    // into it, which the checks below confirm.
    ASSERT_TRUE(AbrirPortaLeitor(&port, &splitter, p));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(splitter.comPort(), &port);
    EXPECT_EQ(splitter.startString(), "#");
    EXPECT_EQ(splitter.stopString(), "\r");

    // The two writes cut the first packet before its end. Text ahead of "#" is dropped ("noise"),
    // the "\r" that opens the second write completes the first packet, "tail" falls between
    // packets and is dropped, and the last "#" starts a packet that gets no end. That leaves two
    // packets, both without their delimiters.
    com3.send("noise#0000106001000100101");
    com3.send("\r#0000106002000100101\rtail#");
    while (packets.size() < 2) ASSERT_TRUE(packets.wait(10000));
    EXPECT_EQ(packets.at(0).at(0).toString(), "0000106001000100101");
    EXPECT_EQ(packets.at(1).at(0).toString(), "0000106002000100101");

    // The device answers on the same port.
    port.write("OK\r");
    ASSERT_TRUE(com3.peer().waitForReadyRead(10000));
    EXPECT_EQ(com3.peer().readAll(), "OK\r");

    // Opening must not write the file, so that its appearance after the close can be credited to
    // the close.
    ASSERT_FALSE(QFile::exists(portIni()));
    FecharDispositivo(&port);
    EXPECT_FALSE(port.connected());
    ASSERT_TRUE(QFile::exists(portIni()));
    {
        QSettings ini(portIni(), QSettings::IniFormat);
        EXPECT_EQ(ini.value("Port").toString(), "COM3");
        EXPECT_EQ(ini.value("BaudRate").toString(), "19200");
    }
    // Closing again changes nothing: PORT.INI keeps the settings of the last port closed while open.
    QFile::remove(portIni());
    FecharDispositivo(&port);
    EXPECT_FALSE(QFile::exists(portIni()));
    FecharDispositivo(&port);
    // The file was deleted above and closing a closed port does not bring it back, so a full open
    // and close is needed to store the settings that the next part reads.
    ASSERT_TRUE(AbrirPortaLeitor(&port, &splitter, p));
    FecharDispositivo(&port);

    // Without database parameters the reader opens the port named in PORT.INI, with its settings
    // and no start or stop string.
    TComPort fresh;
    TComDataPacket freshSplitter;
    QSignalSpy freshPackets(&freshSplitter, &TComDataPacket::packet);
    // Both objects are new and the record is not loaded, so the name and settings checked next
    // come from PORT.INI. The scale differs here: it loads the same file but does not open the
    // port.
    ASSERT_TRUE(AbrirPortaLeitor(&fresh, &freshSplitter, TParametrizacaoPeriferico{}));
    EXPECT_EQ(fresh.port(), "COM3");
    expectSettings(fresh, {19200, QSerialPort::Data7, QSerialPort::TwoStop, QSerialPort::EvenParity, QSerialPort::SoftwareControl}, "ini");
    EXPECT_EQ(freshSplitter.startString(), "");
    EXPECT_EQ(freshSplitter.stopString(), "");
    com3.send("XYZ");
    QString received;  // with neither string, each reception is a packet
    // Three bytes may arrive in one reception or several, for example "XY" and then "Z", and each
    // is a packet of its own, so the pieces are joined until three characters are there. The wait
    // is skipped while a packet is already recorded, because QSignalSpy::wait answers only to a
    // new signal.
    while (received.size() < 3) {
        if (freshPackets.isEmpty()) {
            ASSERT_TRUE(freshPackets.wait(10000)) << "the reader's reception did not arrive";
        }
        received += freshPackets.takeFirst().at(0).toString();
    }
    EXPECT_EQ(received, "XYZ");
    EXPECT_TRUE(messages().empty());
}

TEST_F(Ports, SettingsAreStoredWhereAskedAndAFailureDoesNotStopTheClose) {
    PseudoTerminal com3(devices(), "COM3");
    ASSERT_TRUE(com3.ready());
    TComPort port;
    port.setPort("COM3");
    port.setBaudRate(38400);
    TClientSocket client;

    // The port is configured but not open. Called directly, this function stores the settings all
    // the same; the condition that the port be open belongs to FecharDispositivo.
    GravarConfiguracaoPorta(&port, scratch.path("elsewhere/"), "PORTA.INI");
    GravarConfiguracaoPorta(&client, scratch.path("elsewhere/"), "CLIENT.INI");
    EXPECT_EQ(QSettings(scratch.path("elsewhere/PORTA.INI"), QSettings::IniFormat).value("BaudRate").toString(), "38400");
    EXPECT_FALSE(QFile::exists(scratch.path("elsewhere/CLIENT.INI")));  // only serial ports have settings

    // PORT.INI cannot be written: the port is closed all the same and nobody is told.
    ASSERT_TRUE(QDir().mkpath(portIni()));
    // A directory now occupies the path of PORT.INI itself, so the write fails whatever rights the
    // user running the test has.
    ASSERT_TRUE(AbrirPortaBalanca(&port, balanca("COM3")));
    FecharDispositivo(&port);
    EXPECT_FALSE(port.connected());
    // The probe opens the device exclusively, so it proves the port was really let go and not
    // merely marked as closed.
    EXPECT_TRUE(PortaExiste("COM3"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Ports, ScaleWithoutParametersLoadsPortIniButOpensNothing) {
    {
        QDir().mkpath(scratch.path("tmp/VALDRONE"));
        // QSettings writes its pending values when it is destroyed, so the block must end before
        // the port is opened, or the file might not hold them yet.
        QSettings ini(portIni(), QSettings::IniFormat);
        ini.setValue("Port", "COM3");
        ini.setValue("BaudRate", "2400");
        ini.setValue("StopBits", "1.5");
        ini.setValue("DataBits", "9");       // impossible: kept
        ini.setValue("Parity", "Strange");   // unknown: kept
        ini.setValue("FlowControl", "Hardware");
    }
    // COM3 is present and free, so the failure below is the scale's rule and not a missing device.
    PseudoTerminal com3(devices(), "COM3");
    ASSERT_TRUE(com3.ready());
    TComPort port;
    presetPort(port);
    EXPECT_FALSE(AbrirPortaBalanca(&port, TParametrizacaoPeriferico{}));
    EXPECT_FALSE(port.connected());
    EXPECT_EQ(port.port(), "COM3");
    // 2400 baud, 1.5 stop bits and hardware flow control come from the file. "9" and "Strange" are
    // passed over, which leaves the 6 data bits and no parity set by presetPort. One bad entry
    // does not spoil the others.
    expectSettings(port, {2400, QSerialPort::Data6, QSerialPort::OneAndHalfStop, QSerialPort::NoParity, QSerialPort::HardwareControl}, "ini");
    EXPECT_TRUE(messages().empty());
}

TEST_F(Ports, ReaderBaudRatesDifferFromTheScales) {
    PseudoTerminal com2(devices(), "COM2");
    ASSERT_TRUE(com2.ready());
    // 38400 and 2400 are applied; the other three leave the preset 4800. 115200 is the telling
    // row, since the scale table accepts that rate, so the two kinds of device cannot share one
    // list of rates.
    const struct {
        int baud;
        qint32 expected;
    } cases[] = {{38400, 38400}, {2400, 2400}, {115200, 4800}, {57600, 4800}, {1000, 4800}};
    for (const auto& c : cases) {
        // A new port for each row, so that a rate applied by one row cannot pass for the preset in
        // the next.
        TComPort port;
        presetPort(port);
        TParametrizacaoPeriferico p = leitor("COM2");
        p.SerialLeitor.BitsSegundos = c.baud;
        p.SerialLeitor.BitsDados = 9;
        p.SerialLeitor.BitsParada = 0;
        // The device exists, so here the settings must also survive a real open. A reader may be
        // opened without a splitter.
        ASSERT_TRUE(AbrirPortaLeitor(&port, nullptr, p)) << c.baud;
        expectSettings(port, {c.expected, QSerialPort::Data6, QSerialPort::TwoStop, QSerialPort::NoParity, QSerialPort::NoFlowControl},
                       std::to_string(c.baud));
        FecharDispositivo(&port);
    }
}

TEST_F(Ports, PortThatGoesAwayWhileOpenIsReportedWithoutHanging) {
    auto com3 = std::make_unique<PseudoTerminal>(devices(), "COM3");
    ASSERT_TRUE(com3->ready());
    TComPort port;
    TComDataPacket splitter;
    // AbrirPortaBalanca takes no splitter, so the test attaches one itself, before any data can
    // arrive.
    splitter.setComPort(&port);
    splitter.setStopString("\r");
    QSignalSpy packets(&splitter, &TComDataPacket::packet);
    QSignalSpy failures(&port, &TComPort::error);
    ASSERT_TRUE(AbrirPortaBalanca(&port, balanca("COM3")));
    com3->send("ST,0021500kg\r");
    // One complete frame first, to show that the port was working before the device is taken away.
    ASSERT_TRUE(packets.wait(10000));

    com3->stop();  // the pseudo-terminal closes under the open port
    ASSERT_TRUE(failures.wait(10000));
    EXPECT_FALSE(port.lastError().isEmpty());

    // Reading from the lost port returns an empty string instead of waiting for data that cannot
    // come.
    EXPECT_EQ(LerPortaSerial(port, "COM3"), "");
    EXPECT_FALSE(AbrirPortaBalanca(&port, balanca("COM3")));
    // Exactly one message: neither losing the device nor the empty read told the user anything,
    // and only the new attempt to open did.
    EXPECT_EQ(messages(), std::vector{warning(MensagemPortaIndisponivel("COM3"))});
    EXPECT_FALSE(port.connected());
}

}  // namespace
