/*
 * Splits text into messages across calls, carrying the unfinished tail over to the next one.
 */
#include "devices/MontadorLinhas.h"

namespace devices {

QStringList MontadorLinhas::receber(const QString& texto) {
    QStringList linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        if (descartando_) {
            descartados_ += i - inicio;
            descartando_ = false;
        } else {
            pendente_ += QStringView(texto).mid(inicio, i - inicio);
            // Between the CR and LF of one line end there is an empty piece, which this test
            // skips.
            if (!pendente_.isEmpty()) linhas << pendente_;
        }
        pendente_.clear();
        inicio = i + 1;
    }
    const qsizetype resto = texto.size() - inicio;
    if (descartando_) {
        descartados_ += resto;
    } else if (pendente_.size() + resto > limite_) {
        descartados_ += pendente_.size() + resto;
        pendente_.clear();
        descartando_ = true;
    } else {
        pendente_ += QStringView(texto).mid(inicio);
    }
    return linhas;
}

QString MontadorLinhas::esvaziar() {
    descartando_ = false;
    QString mensagem;
    mensagem.swap(pendente_);
    return mensagem;
}

}  // namespace devices
