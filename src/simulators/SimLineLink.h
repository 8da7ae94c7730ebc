#pragma once
// The line a simulated device talks on: a pseudo-terminal linked under a serial port's name, or a
// TCP server that serves every client that connects. Lives on the main thread's event loop.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace simulators {

class SimLineLink : public QObject {
    Q_OBJECT
public:
    // Hands data to the peer(s); false when nobody could take it.
    virtual bool send(const QByteArray& data) = 0;
    // Whether anyone could take data now (a serial line always can).
    virtual bool hasPeer() const = 0;
    // Calls done (once, from the event loop) when what was sent has been taken by the peer, or
    // after timeoutMs.
    virtual void drain(int timeoutMs, std::function<void()> done) = 0;

signals:
    void received(const QByteArray& data);
};

// A pseudo-terminal linked as `pty` ("--pty PATH"), or a TCP server on `tcp` ("--tcp HOST:PORT";
// std::invalid_argument for an address it cannot read). Each prints the device path or the port
// number as the first line on stdout, and throws std::runtime_error when the line cannot be opened.
std::unique_ptr<SimLineLink> openSimLinePty(const QString& pty);
std::unique_ptr<SimLineLink> openSimLineTcp(const QString& tcp);

}  // namespace simulators
