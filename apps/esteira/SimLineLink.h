#pragma once
// The line a simulated device talks on: a pseudo-terminal linked under a serial port's name, or a
// TCP server that serves every client that connects. Lives on the main thread's event loop.
#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

namespace esteira {

class CommandLine;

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

// "--pty PATH" or "--tcp HOST:PORT" (one of them; UsageError otherwise). Prints the device path
// or the port number as the first line on stdout. Throws std::runtime_error when the line cannot
// be opened.
std::unique_ptr<SimLineLink> openSimLineLink(const CommandLine& options);

}  // namespace esteira
