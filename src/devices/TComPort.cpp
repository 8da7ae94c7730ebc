/*
 * Drives a serial port through QSerialPort, keeping the line settings in members so that they
 * outlast each opening. A setter stores its value for the next open and also applies it at once
 * when the port is connected. Incoming bytes leave by one of two routes: the rxBuf signal, raised
 * from the event loop, or a direct read, during which readWithin holds the signal back. Failed
 * calls throw EComPort, while device errors on an open port arrive through the error signal. The
 * settings can be written to and read from an INI file.
 */
#include "devices/TComPort.h"

#include <QDeadlineTimer>
#include <QMetaMethod>
#include <QSettings>

#include "devices/CaminhoPortaSerial.h"

namespace devices {

namespace {

constexpr qint64 kMaxPending = 64 * 1024;

// Keys shared by storeSettings and loadSettings; after a rename, values in files already written
// would no longer be found.
const char* const kPort = "Port";
const char* const kBaudRate = "BaudRate";
const char* const kStopBits = "StopBits";
const char* const kDataBits = "DataBits";
const char* const kParity = "Parity";
const char* const kFlowControl = "FlowControl";

// loadSettings compares the file's text with this same function's results, so a changed spelling
// affects reading as well as writing.
QString stopBitsText(QSerialPort::StopBits b) {
    switch (b) {
    case QSerialPort::OneAndHalfStop: return QStringLiteral("1.5");
    case QSerialPort::TwoStop: return QStringLiteral("2");
    default: return QStringLiteral("1");
    }
}

QString parityText(QSerialPort::Parity p) {
    switch (p) {
    case QSerialPort::EvenParity: return QStringLiteral("Even");
    case QSerialPort::OddParity: return QStringLiteral("Odd");
    case QSerialPort::MarkParity: return QStringLiteral("Mark");
    case QSerialPort::SpaceParity: return QStringLiteral("Space");
    default: return QStringLiteral("None");
    }
}

QString flowText(QSerialPort::FlowControl f) {
    switch (f) {
    case QSerialPort::HardwareControl: return QStringLiteral("Hardware");
    case QSerialPort::SoftwareControl: return QStringLiteral("Software");
    default: return QStringLiteral("None");
    }
}

// Restores a flag when a scope ends, also through an exception.
class FlagScope {
public:
    // The flag must be false beforehand, since the destructor writes false rather than an earlier
    // value; two scopes on one flag must not nest.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

TComPort::TComPort(QObject* parent) : QObject(parent), serial_(new QSerialPort(this)) {
    connect(serial_, &QSerialPort::readyRead, this, &TComPort::onReadyRead);
    connect(serial_, &QSerialPort::errorOccurred, this, &TComPort::onError);
}

TComPort::~TComPort() = default;

void TComPort::apply(bool ok, const char* what) {
    if (!ok)
        throw EComPort(QStringLiteral("Não foi possível configurar %1 da porta serial \"%2\": %3")
                           .arg(QLatin1String(what), port_, serial_->errorString())
                           .toStdString());
}

void TComPort::setPort(const QString& nome) {
    // Takes effect on the next opening; the routines close a port before renaming it.
    port_ = nome;
}

// The value is stored before it is applied, so one the device refuses still throws but stays in
// place for the next open.
void TComPort::setBaudRate(qint32 baud) {
    baudRate_ = baud;
    if (connected()) apply(serial_->setBaudRate(baud), "a velocidade");
}

void TComPort::setDataBits(QSerialPort::DataBits bits) {
    dataBits_ = bits;
    if (connected()) apply(serial_->setDataBits(bits), "os bits de dados");
}

void TComPort::setStopBits(QSerialPort::StopBits bits) {
    stopBits_ = bits;
    if (connected()) apply(serial_->setStopBits(bits), "os bits de parada");
}

void TComPort::setParity(QSerialPort::Parity parity) {
    parity_ = parity;
    if (connected()) apply(serial_->setParity(parity), "a paridade");
}

void TComPort::setFlowControl(QSerialPort::FlowControl flow) {
    flowControl_ = flow;
    if (connected()) apply(serial_->setFlowControl(flow), "o controle de fluxo");
}

void TComPort::open() {
    if (connected()) return;
    const QString path = CaminhoPortaSerial(port_);
    if (path.isEmpty()) throw EComPort("Porta serial sem nome.");
    serial_->setPortName(path);
    serial_->setBaudRate(baudRate_);
    serial_->setDataBits(dataBits_);
    serial_->setStopBits(stopBits_);
    serial_->setParity(parity_);
    serial_->setFlowControl(flowControl_);
    serial_->clearError();
    if (!serial_->open(QIODevice::ReadWrite)) {
        // The text is copied first because clearError resets it.
        const QString reason = serial_->errorString();
        serial_->clearError();
        throw EComPort(QStringLiteral("Não foi possível abrir a porta serial \"%1\": %2")
                           .arg(port_, reason)
                           .toStdString());
    }
    lastError_.clear();
}

void TComPort::close() {
    // QSerialPort reports an error when a port that is not open is closed, hence the check.
    if (serial_->isOpen()) serial_->close();
    serial_->clearError();
}

bool TComPort::connected() const { return serial_->isOpen(); }

void TComPort::clearBuffer(bool input, bool output) {
    if (!connected()) return;
    if (input && output)
        serial_->clear(QSerialPort::AllDirections);
    else if (input)
        serial_->clear(QSerialPort::Input);
    else if (output)
        serial_->clear(QSerialPort::Output);
}

QByteArray TComPort::read(qint64 maxSize) {
    if (!connected()) return {};
    return serial_->read(maxSize);
}

// Waits until at least one byte is there, not until maxSize is reached: with maxSize 10 and 3
// bytes received it returns those 3. Bytes already buffered are returned without waiting, and a
// timeout gives an empty array. A closed port or a device failure throws.
QByteArray TComPort::readWithin(qint64 maxSize, int timeoutMs) {
    if (!connected()) throw EComPort(QStringLiteral("A porta serial \"%1\" está fechada.").arg(port_).toStdString());
    // waitForReadyRead emits readyRead while it waits; without the flag onReadyRead would take the
    // bytes for rxBuf and leave nothing to read here.
    const FlagScope direct(readingDirectly_);
    const QDeadlineTimer deadline(timeoutMs);
    while (serial_->bytesAvailable() == 0 && !deadline.hasExpired()) {
        if (serial_->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) continue;
        const QSerialPort::SerialPortError code = serial_->error();
        // Running out of time is a normal outcome, so it leaves the loop instead of throwing.
        if (code == QSerialPort::TimeoutError || code == QSerialPort::NoError) break;
        const QString reason = serial_->errorString();
        serial_->clearError();
        throw EComPort(QStringLiteral("Falha ao ler a porta serial \"%1\": %2").arg(port_, reason).toStdString());
    }
    // A timeout leaves its code set in the port; clearing it keeps a later error check from seeing
    // it.
    serial_->clearError();
    return serial_->read(maxSize);
}

qint64 TComPort::write(const QByteArray& data) {
    if (!connected()) throw EComPort(QStringLiteral("A porta serial \"%1\" está fechada.").arg(port_).toStdString());
    // Counts the bytes accepted into the port's buffer, not those already sent; it is -1 on
    // failure.
    const qint64 n = serial_->write(data);
    serial_->flush();  // out now, as far as the device takes it, rather than on the next event
    return n;
}

void TComPort::onReadyRead() {
    if (readingDirectly_) return;
    static const QMetaMethod signal = QMetaMethod::fromSignal(&TComPort::rxBuf);
    if (!isSignalConnected(signal)) {
        // Nobody takes the data yet: keep only the newest, so that a device that keeps sending
        // cannot fill the memory.
        const qint64 excess = serial_->bytesAvailable() - kMaxPending;
        // skip removes from the front, so the oldest bytes go: with 70000 waiting, 4464 are
        // dropped and 65536 stay for read or a later rxBuf.
        if (excess > 0) serial_->skip(excess);
        return;
    }
    const QByteArray data = serial_->readAll();
    if (!data.isEmpty()) emit rxBuf(data);
}

void TComPort::onError(QSerialPort::SerialPortError code) {
    switch (code) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        break;
    default:
        return;  // opening and waiting failures are reported by the calls themselves
    }
    // A failed open can also raise these codes, and open already throws for it.
    if (!serial_->isOpen()) return;
    // Set before the signal so that it is current when handlers run; the next successful open
    // clears it.
    lastError_ = serial_->errorString();
    qWarning("Porta serial \"%s\": %s", qUtf8Printable(port_), qUtf8Printable(lastError_));
    emit error(lastError_);
}

void TComPort::storeSettings(const QString& iniFile) const {
    QSettings ini(iniFile, QSettings::IniFormat);
    // A named object gets its own group, so several ports can share one file; an unnamed one
    // writes at the top level.
    if (!objectName().isEmpty()) ini.beginGroup(objectName());
    ini.setValue(kPort, port_);
    ini.setValue(kBaudRate, QString::number(baudRate_));
    ini.setValue(kStopBits, stopBitsText(stopBits_));
    ini.setValue(kDataBits, QString::number(static_cast<int>(dataBits_)));
    ini.setValue(kParity, parityText(parity_));
    ini.setValue(kFlowControl, flowText(flowControl_));
    if (!objectName().isEmpty()) ini.endGroup();
    // Writes are cached until sync, so a file that cannot be written shows up in status only
    // afterwards.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw EComPort(QStringLiteral("Não foi possível gravar \"%1\".").arg(iniFile).toStdString());
}

// A missing or unusable value leaves the current setting alone: DataBits "9" fails the range check
// and "abc" fails toInt. On a connected port each setter applies at once and may throw, in which
// case the earlier keys are already loaded and the later ones are not.
void TComPort::loadSettings(const QString& iniFile) {
    QSettings ini(iniFile, QSettings::IniFormat);
    if (!objectName().isEmpty()) ini.beginGroup(objectName());
    const auto text = [&](const char* key) { return ini.value(key).toString().trimmed(); };

    // Without the check an absent key would blank the port name.
    if (ini.contains(kPort)) setPort(ini.value(kPort).toString());
    bool ok = false;
    const int baud = text(kBaudRate).toInt(&ok);
    if (ok && baud > 0) setBaudRate(baud);
    const int data = text(kDataBits).toInt(&ok);
    if (ok && data >= 5 && data <= 8) setDataBits(static_cast<QSerialPort::DataBits>(data));
    // Text matching none of the candidates, such as "3", changes nothing; "1.5" selects
    // OneAndHalfStop.
    for (auto b : {QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop})
        if (text(kStopBits) == stopBitsText(b)) setStopBits(b);
    for (auto p : {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity, QSerialPort::MarkParity,
                   QSerialPort::SpaceParity})
        if (text(kParity).compare(parityText(p), Qt::CaseInsensitive) == 0) setParity(p);
    for (auto f : {QSerialPort::NoFlowControl, QSerialPort::HardwareControl, QSerialPort::SoftwareControl})
        if (text(kFlowControl).compare(flowText(f), Qt::CaseInsensitive) == 0) setFlowControl(f);
}

}  // namespace devices
