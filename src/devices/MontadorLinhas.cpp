/*
 * Splits received text at CR or LF, carrying an unfinished line over to the next call while
 * counting its full length apart from the part kept.
 */
#include "devices/MontadorLinhas.h"

#include <utility>

namespace devices {

void MontadorLinhas::acrescentar(QStringView trecho) {
    tamanho_ += trecho.size();
    // With a limit of 4, "abc" then "de" keeps "abcd", with length 5 and one character discarded.
    const qsizetype cabe = qMax<qsizetype>(0, limite_ - pendente_.size());
    if (trecho.size() > cabe) descartados_ += trecho.size() - cabe;
    pendente_ += trecho.left(cabe);
}

QList<MontadorLinhas::Mensagem> MontadorLinhas::receber(const QString& texto) {
    QList<Mensagem> linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        acrescentar(QStringView(texto).mid(inicio, i - inicio));
        // The LF of a CR LF pair finds length zero and adds no message.
        if (tamanho_ > 0) linhas << esvaziar();
        inicio = i + 1;
    }
    acrescentar(QStringView(texto).mid(inicio));
    return linhas;
}

MontadorLinhas::Mensagem MontadorLinhas::esvaziar() {
    Mensagem m{std::exchange(pendente_, QString()), std::exchange(tamanho_, 0)};
    return m;
}

}  // namespace devices
