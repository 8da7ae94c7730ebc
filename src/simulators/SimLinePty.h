#pragma once
// A pseudo-terminal whose device is linked under a serial port's name (DIR/COM3 -> /dev/pts/N),
// so that the station opens it like a real port. The link goes away with the object.
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include "simulators/SimLineLink.h"

namespace simulators {

class SimLinePty : public SimLineLink {
    Q_OBJECT
public:
    // `link`: a path, or a port name such as "COM3" placed like the station looks for it
    // ($ESTEIRA_SERIAL_DIR/COM3, else /dev/COM3). Throws std::runtime_error.
    explicit SimLinePty(const QString& link);
    ~SimLinePty() override;

    QString devicePath() const { return device_; }
    QString linkPath() const { return link_; }

    bool send(const QByteArray& data) override;
    bool hasPeer() const override { return true; }
    void drain(int timeoutMs, std::function<void()> done) override;

private:
    void readMaster();
    qsizetype unread() const;
    // The lock of a link, in the temporary folder (one per link path).
    static QString caminhoTrava(const QString& link);
    // Closes the lock; nossa: it was held here, so its file goes too.
    void liberarTrava(bool nossa);

    int master_ = -1;
    int slave_ = -1;  // kept open so that the line stays up while the station closes and reopens it
    QString device_;
    QString link_;
    QSocketNotifier* notifier_ = nullptr;
    QString trava_;
    int travaFd_ = -1;
    QTimer drainTimer_;
};

}  // namespace simulators
