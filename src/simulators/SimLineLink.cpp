#include "simulators/SimLineLink.h"

#include "simulators/SimBadInput.h"
#include "simulators/SimLineOutput.h"
#include "simulators/SimLinePty.h"
#include "simulators/SimLineTcp.h"

namespace simulators {

namespace {

QHostAddress parseHost(const QString& host) {
    if (host.isEmpty() || host == u'*') return QHostAddress(QHostAddress::Any);
    if (host == QLatin1String("localhost")) return QHostAddress(QHostAddress::LocalHost);
    QHostAddress address;
    if (!address.setAddress(host)) throw simBadInput("\"" + host + "\" is no IP address");
    return address;
}

}  // namespace

std::unique_ptr<SimLineLink> openSimLinePty(const QString& link) {
    if (link.isEmpty()) throw simBadInput("--pty wants a path such as /tmp/com/COM3");
    auto pty = std::make_unique<SimLinePty>(link);
    simPrintLine(pty->devicePath());
    simNote("serial line " + pty->linkPath() + " -> " + pty->devicePath());
    return pty;
}

std::unique_ptr<SimLineLink> openSimLineTcp(const QString& address) {
    const qsizetype colon = address.lastIndexOf(u':');
    bool ok = false;
    const uint port = colon < 0 ? 0 : address.mid(colon + 1).toUInt(&ok);
    if (colon < 0 || !ok || port > 65535) throw simBadInput("--tcp wants HOST:PORT, not \"" + address + "\"");
    QString host = address.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
    auto tcp = std::make_unique<SimLineTcp>(parseHost(host), static_cast<quint16>(port));
    simPrintLine(QString::number(tcp->port()));
    simNote("listening on " + address.left(colon) + u':' + QString::number(tcp->port()));
    return tcp;
}

}  // namespace simulators
