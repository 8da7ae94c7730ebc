#include "labels/SaidaArquivo.h"

namespace labels {

bool SaidaArquivo::abrir() {
    if (arquivo_.fileName().isEmpty()) return falha(QStringLiteral("no such port on this system"));
    // Unbuffered, so that a device that refuses the data fails the write, not a later close.
    if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return falha(arquivo_.errorString());
    return true;
}

bool SaidaArquivo::escrever(const QByteArray& dados) {
    if (!arquivo_.isOpen()) return falha(QStringLiteral("port not open"));
    if (arquivo_.write(dados) != dados.size()) return falha(arquivo_.errorString());
    return true;
}

bool SaidaArquivo::fechar() {
    if (!arquivo_.isOpen()) return falha(QStringLiteral("port not open"));
    arquivo_.close();
    if (arquivo_.error() != QFileDevice::NoError) return falha(arquivo_.errorString());
    return true;
}

}  // namespace labels
