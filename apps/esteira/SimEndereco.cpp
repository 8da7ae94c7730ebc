/*
 * Splits "HOST:PORT" options and turns a host into an address to listen on; input that cannot be
 * used ends in UsageError.
 */
#include "SimEndereco.h"

#include <QHostInfo>

#include "Commands.h"

namespace esteira {

SimEnderecoTcp simEnderecoTcp(const QString& valor, const QString& opcao) {
    // The last colon is the separator, so the colons inside a bracketed IPv6 host stay in the
    // host. Requiring dois > 0 refuses both a missing colon and an empty host.
    const qsizetype dois = valor.lastIndexOf(':');
    bool ok = false;
    const uint porta = dois > 0 ? valor.mid(dois + 1).toUInt(&ok) : 0;
    // The range is checked before the cast, which would turn 70000 into 4464.
    if (!ok || porta > 65535) throw UsageError{opcao + " needs HOST:PORT, got \"" + valor + "\""};
    QString host = valor.left(dois);
    if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
    return {host, static_cast<quint16>(porta)};
}

QHostAddress simHostEscuta(const QString& host) {
    if (host == "localhost") return QHostAddress(QHostAddress::LocalHost);
    QHostAddress a;
    if (a.setAddress(host)) return a;
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        throw UsageError{"cannot resolve host \"" + host + "\""};
    return info.addresses().first();
}

}  // namespace esteira
