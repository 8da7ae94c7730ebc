#pragma once
// A serial port named as the plant names it ("COM3"), with its basic settings kept while closed
// and applied on opening, and stored in or loaded from an INI file. Lives on the thread that
// created it (the main thread in the station): data and errors arrive as signals there.
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include "devices/EComPort.h"

namespace devices {

class TComPort : public QObject {
    Q_OBJECT
public:
    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    QString port() const { return port_; }
    void setPort(const QString& nome);
    qint32 baudRate() const { return baudRate_; }
    void setBaudRate(qint32 baud);
    QSerialPort::DataBits dataBits() const { return dataBits_; }
    void setDataBits(QSerialPort::DataBits bits);
    QSerialPort::StopBits stopBits() const { return stopBits_; }
    void setStopBits(QSerialPort::StopBits bits);
    QSerialPort::Parity parity() const { return parity_; }
    void setParity(QSerialPort::Parity parity);
    QSerialPort::FlowControl flowControl() const { return flowControl_; }
    void setFlowControl(QSerialPort::FlowControl flow);

    // Exclusive open of the port's device with the settings above; throws EComPort.
    void open();
    void close();
    bool connected() const;
    void clearBuffer(bool input, bool output);
    // Up to maxSize bytes already received; never blocks.
    QByteArray read(qint64 maxSize);
    // Waits up to timeoutMs for data, then returns up to maxSize bytes (empty when nothing
    // came). What it reads is not handed to linked packet splitters. Throws EComPort when the
    // port is closed or fails.
    QByteArray readWithin(qint64 maxSize, int timeoutMs);
    // Sends at once what the device accepts without blocking; the rest follows from the event loop.
    qint64 write(const QByteArray& data);
    // The text of the last error the port reported (empty when none since opening).
    QString lastError() const { return lastError_; }

    // Port, BaudRate, StopBits, DataBits, Parity and FlowControl under the section named after
    // the object (the top of the file for an unnamed port). store throws EComPort when the file
    // cannot be written; load keeps the current value of a missing or unknown key.
    void storeSettings(const QString& iniFile) const;
    void loadSettings(const QString& iniFile);

signals:
    // Everything received, for the packet splitters linked to the port. Without a linked
    // splitter the data stays in the port for read(), the newest 64 KiB of it.
    void rxBuf(const QByteArray& data);
    // The port failed while open (for example its device went away); it stays open until closed.
    void error(const QString& message);

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError code);
    void apply(bool ok, const char* what);

    QSerialPort* serial_;
    QString port_;
    qint32 baudRate_ = 9600;
    QSerialPort::DataBits dataBits_ = QSerialPort::Data8;
    QSerialPort::StopBits stopBits_ = QSerialPort::OneStop;
    QSerialPort::Parity parity_ = QSerialPort::NoParity;
    QSerialPort::FlowControl flowControl_ = QSerialPort::NoFlowControl;
    QString lastError_;
    bool readingDirectly_ = false;
};

}  // namespace devices
