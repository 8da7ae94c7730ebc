/*
 * Sets up serial ports and TCP connections from a workstation's parameters and opens them. Both
 * opening functions first close the device, which also writes an open serial port's settings to
 * PORT.INI; a station without parameters then loads its settings from that file, while the others
 * apply the configured ones. A serial port is probed by name before the real open. A port that
 * fails the probe is reported to the operator, but a failure of the open itself or of the settings
 * file goes only to the log.
 */
#include "devices/Portas.h"

#include <QDir>
#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>
#include <algorithm>
#include <initializer_list>

#include "devices/CaminhoPortaSerial.h"
#include "devices/TComDataPacket.h"
#include "platform/PrivateFolder.h"
#include "platform/MessageService.h"

namespace devices {

namespace {

constexpr std::initializer_list<int> kBaudBalanca = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                                     19200, 38400, 56000, 57600, 115200, 128000, 256000};
// Narrower than the scale's list: 115200 is applied to a scale but leaves a reader's rate as it
// was.
constexpr std::initializer_list<int> kBaudLeitor = {2400, 4800, 9600, 14400, 19200, 38400};

// A value without a case of its own sets no parity; it does not keep the port's current setting.
QSerialPort::Parity paridade(TParidadePeriferico p) {
    switch (p) {
    case ppPar: return QSerialPort::EvenParity;
    case ppImpar: return QSerialPort::OddParity;
    case ppMarca: return QSerialPort::MarkParity;
    case ppEspaco: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::FlowControl fluxo(TControleFluxo f) {
    switch (f) {
    case cfHardware: return QSerialPort::HardwareControl;
    case cfSoftware: return QSerialPort::SoftwareControl;
    default: return QSerialPort::NoFlowControl;
    }
}

// Values outside the accepted lists leave the port's current setting.
void configurar(TComPort& porta, const TConfiguracaoSerial& c, std::initializer_list<int> baudsValidos) {
    if (std::find(baudsValidos.begin(), baudsValidos.end(), c.BitsSegundos) != baudsValidos.end())
        porta.setBaudRate(c.BitsSegundos);
    // The range check keeps the cast valid, since Qt's enum values equal the bit counts 5 to 8.
    if (c.BitsDados >= 5 && c.BitsDados <= 8) porta.setDataBits(static_cast<QSerialPort::DataBits>(c.BitsDados));
    // Stop bits are set in every case: anything other than 1 or 1.5, such as 0 or 3, ends as two.
    // Both compared values are exact in binary floating point, so == is enough.
    if (c.BitsParada == 1)
        porta.setStopBits(QSerialPort::OneStop);
    else if (c.BitsParada == 1.5)
        porta.setStopBits(QSerialPort::OneAndHalfStop);
    else
        porta.setStopBits(QSerialPort::TwoStop);
    porta.setParity(paridade(c.Paridade));
    porta.setFlowControl(fluxo(c.ControleFluxo));
}

QString caminho(const QString& pasta, const QString& arquivo) {
    if (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QDir::separator())) return pasta + arquivo;
    return pasta + QLatin1Char('/') + arquivo;
}

QString iniPortas(const QString& pasta) { return caminho(pasta, kArquivoConfiguracaoPorta); }

// An empty folder means that no private one could be had. Neither that nor an unreadable file
// stops the caller, which goes on with the settings the port object holds.
void carregarIni(TComPort& porta, const QString& pasta) {
    if (pasta.isEmpty()) return;
    try {
        porta.loadSettings(iniPortas(pasta));
    } catch (const std::exception& e) {
        qWarning("%s: %s", qUtf8Printable(kArquivoConfiguracaoPorta), e.what());
    }
}

// Opens and empties a port that was found free; a failure here is logged, not shown.
bool abrir(TComPort& porta) {
    try {
        porta.open();
        // Drops bytes queued before this moment, so reading starts with what arrives from now on.
        porta.clearBuffer(true, true);
        return true;
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
        return false;
    }
}

}  // namespace

QString MensagemPortaIndisponivel(const QString& porta) {
    return QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.").arg(porta);
}

QString MensagemLeitorIndisponivel(const QString& porta) {
    return QStringLiteral("Leitor Serial parametrizado \"%1\" não existe ou está indisponível.").arg(porta);
}

QString PastaTemporariaPortas() {
    // Qt gives no temporary folder when the one named by the environment does not exist.
    const QString temporaria = QDir::tempPath();
    // A relative temporary path would change with the working directory, so it is treated like a
    // missing one.
    const QString pasta = temporaria.isEmpty() || QDir::isRelativePath(temporaria)
                              ? QDir::rootPath() + QStringLiteral("tmp/KORVA/")
                              : QDir(temporaria).filePath(QStringLiteral("VALDRONE")) + QLatin1Char('/');
    // Other local users must not read or plant PORT.INI: the folder is this user's alone.
    QString erro;
    if (!platform::privateFolder(pasta, &erro)) {
        qWarning("PORT.INI não será usado: %s", qUtf8Printable(erro));
        return {};
    }
    return pasta;
}

void GravarConfiguracaoPorta(const TDispositivo& dispositivo, const QString& pasta, const QString& arquivo) {
    const QString destino = pasta.trimmed().isEmpty() ? PastaTemporariaPortas() : pasta;
    TComPort* porta = dispositivo.comPort();
    // Sockets have no serial settings to store, and the folder is still empty here when no private
    // one could be made.
    if (!porta || destino.isEmpty()) return;
    try {
        porta->storeSettings(caminho(destino, arquivo));
    } catch (const std::exception& e) {
        qWarning("%s", e.what());  // the port is closed all the same
    }
}

void FecharDispositivo(const TDispositivo& dispositivo) {
    if (TComPort* porta = dispositivo.comPort()) {
        // Leaving before the store keeps a port that is not open from overwriting the settings
        // remembered in PORT.INI.
        if (!porta->connected()) return;
        // Comes before the close, while the port is still open with the settings to be remembered.
        GravarConfiguracaoPorta(dispositivo, QString(), kArquivoConfiguracaoPorta);
        porta->clearBuffer(true, true);
        porta->close();
    } else if (TClientSocket* cliente = dispositivo.clientSocket()) {
        cliente->close();  // also a connection still in progress
    } else if (TServerSocket* servidor = dispositivo.serverSocket()) {
        // A server that no longer listens can still hold clients, so either condition calls for
        // the close.
        if (servidor->active() || !servidor->clients().isEmpty()) servidor->close();
    }
}

// Opens the device for a moment with a port object of its own. The program's own port must be
// closed by then, or the probe would find it taken; both opening functions see to that through
// FecharDispositivo.
bool PortaExiste(const QString& porta) {
    const QString path = CaminhoPortaSerial(porta);
    if (path.isEmpty()) return false;
    QSerialPort sonda;
    sonda.setPortName(path);
    if (!sonda.open(QIODevice::ReadWrite)) return false;
    sonda.close();
    return true;
}

bool AbrirPortaBalanca(const TDispositivo& dispositivo, const TParametrizacaoPeriferico& p) {
    const QString pasta = PastaTemporariaPortas();
    FecharDispositivo(dispositivo);
    if (TComPort* porta = dispositivo.comPort()) {
        if (!p.Parametrizado) {
            carregarIni(*porta, pasta);
        } else {
            porta->setPort(p.SerialBalanca.PortaComunicacao);
            configurar(*porta, p.SerialBalanca, kBaudBalanca);
        }
        const QString& nome = p.SerialBalanca.PortaComunicacao;
        if (nome.isEmpty()) return false;
        if (PortaExiste(nome)) return abrir(*porta);
        platform::showWarning(MensagemPortaIndisponivel(nome));
        return false;
    }
    if (TClientSocket* cliente = dispositivo.clientSocket()) {
        cliente->close(250);
        const quint16 portaTcp = PortaTcpBalanca(p);
        cliente->setHost(p.balancaIP);
        cliente->setPort(portaTcp);
        try {
            cliente->open();
        } catch (const std::exception& e) {
            platform::showWarning(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + p.balancaIP +
                                  QLatin1Char(':') + QString::number(portaTcp) + QLatin1Char('\r') +
                                  QString::fromUtf8(e.what()));
        }
        // Reached with and without an error, because open() only starts the connection and its
        // outcome is not known yet.
        return false;
    }
    platform::showWarning(kMensagemDispositivoDesconhecido);
    return false;
}

bool AbrirPortaLeitor(const TDispositivo& dispositivo, TComDataPacket* splitter, const TParametrizacaoPeriferico& p) {
    const QString pasta = PastaTemporariaPortas();
    FecharDispositivo(dispositivo);
    TComPort* porta = dispositivo.comPort();
    if (!porta) {
        platform::showWarning(kMensagemDispositivoDesconhecido);
        return false;
    }
    QString nome = p.SerialLeitor.PortaComunicacao;
    // Without parameters the port's name comes from PORT.INI too, so the file has to be loaded
    // before the probe.
    if (!p.Parametrizado) {
        carregarIni(*porta, pasta);
        nome = porta->port();
    }
    if (!PortaExiste(nome)) {
        platform::showWarning(MensagemLeitorIndisponivel(nome));
        return false;
    }
    // Applied only after the probe has succeeded, so a configured reader that is missing leaves
    // the port object's name and settings alone.
    if (p.Parametrizado) {
        porta->setPort(nome);
        configurar(*porta, p.SerialLeitor, kBaudLeitor);
    }
    // Linked and given its start and stop strings before the port opens, so that the first bytes
    // received already pass through it.
    if (splitter) {
        splitter->setComPort(porta);
        splitter->setStartString(p.StringInicioLeitor);
        splitter->setStopString(p.StringFimLeitor);
    }
    return abrir(*porta);
}

bool VerificarConexaoSocket(TClientSocket& cliente) {
    // Only a connection in progress is worth waiting for; the wait ends as soon as it settles.
    if (!cliente.active() && cliente.state() != QAbstractSocket::UnconnectedState) {
        // Whichever comes first, the connection, an error or the 600 ms limit, ends this local
        // loop; the result is then read from the client's state and not from the signal. Other
        // event handlers run during the wait, so the caller must be ready for them.
        QEventLoop espera;
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
        QObject::connect(&cliente, &TClientSocket::connected, &espera, &QEventLoop::quit);
        QObject::connect(&cliente, &TClientSocket::error, &espera, &QEventLoop::quit);
        limite.start(600);
        espera.exec();
    }
    if (cliente.active()) return true;
    platform::showWarning(
        MensagemPortaIndisponivel(cliente.host() + QLatin1Char(':') + QString::number(cliente.port())));
    return false;
}

}  // namespace devices
