#include "simulators/SimEndereco.h"

#include <QHostInfo>
#include <stdexcept>

namespace simulators {

SimEnderecoTcp simEnderecoTcp(const QString& valor, const QString& opcao) {
    const qsizetype dois = valor.lastIndexOf(':');
    bool ok = false;
    const uint porta = dois > 0 ? valor.mid(dois + 1).toUInt(&ok) : 0;
    if (!ok || porta > 65535)
        throw std::invalid_argument((opcao + " needs HOST:PORT, got \"" + valor + "\"").toStdString());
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
        throw std::invalid_argument(("cannot resolve host \"" + host + "\"").toStdString());
    return info.addresses().first();
}

QString enderecoTexto(const QHostAddress& a, quint16 porta) {
    const QString h = a.protocol() == QAbstractSocket::IPv6Protocol ? "[" + a.toString() + "]" : a.toString();
    return h + ":" + QString::number(porta);
}

}  // namespace simulators
