#pragma once
// Cuts a character stream into packets between a start string and a stop string and raises a
// packet event for each, on the thread the splitter lives on. Packets exclude both strings
// unless includeStrings is set. Without a start string a packet begins right after the previous
// one; without a stop string it ends where the next start string begins; with neither, every
// received chunk is a packet. The buffer never grows past maxBufferSize: data before a start
// string is dropped at once, and a packet that outgrows the limit is never raised as a packet.
// Nothing is dropped unsaid: a packet too long that ends (at its stop string, or a reception
// without either string) is raised as oversizedPacket with its start; the text dropped where
// the end cannot be told (a start string that opens the next packet) is raised as discarded.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "devices/TComPort.h"

namespace devices {

class TComDataPacket : public QObject {
    Q_OBJECT
public:
    explicit TComDataPacket(QObject* parent = nullptr);

    TComPort* comPort() const { return port_; }
    // Links to a port (nullptr unlinks); a packet in progress is dropped.
    void setComPort(TComPort* port);
    QString startString() const { return start_; }
    void setStartString(const QString& s);
    QString stopString() const { return stop_; }
    void setStopString(const QString& s);
    bool includeStrings() const { return includeStrings_; }
    void setIncludeStrings(bool include) { includeStrings_ = include; }
    int maxBufferSize() const { return maxBufferSize_; }
    void setMaxBufferSize(int size);
    int bufferedSize() const { return static_cast<int>(buffer_.size()); }

    // Characters from the linked port or from any other stream (8-bit text).
    void addData(const QByteArray& data);
    // Forgets everything received so far.
    void resetBuffer();

signals:
    void packet(const QString& text);
    // A packet longer than maxBufferSize, raised when it ends: its first maxBufferSize
    // characters and its whole length.
    void oversizedPacket(const QString& head, qint64 length);
    // A packet that outgrew maxBufferSize was dropped without an end in sight (the splitter looks
    // for the next start string): its first maxBufferSize characters and its length when dropped.
    void discarded(const QString& head, qint64 length);

private:
    struct Cut {
        QByteArray body;
        qint64 length = -1;  // >= 0: an oversized packet's whole length (body is its head)
        bool ended = true;  // false: dropped without an end
    };
    QList<Cut> split();

    QPointer<TComPort> port_;
    QMetaObject::Connection link_;
    QString start_;
    QString stop_;
    QByteArray startBytes_;
    QByteArray stopBytes_;
    bool includeStrings_ = false;
    int maxBufferSize_ = 1024;
    QByteArray buffer_;
    bool inPacket_ = false;
    bool skipping_ = false;  // dropping an oversized packet up to its stop string
    QByteArray skippedHead_;  // the start of the packet being skipped
    qint64 skippedLength_ = 0;  // its length so far
};

}  // namespace devices
