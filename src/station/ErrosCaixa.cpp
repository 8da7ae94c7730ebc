/*
 * Builds the one failure text that carries values, and extracts the numeric code from a recorded
 * text.
 */
#include "station/ErrosCaixa.h"

#include "platform/PictureMask.h"

namespace station {

QString Erro0022(const QString& idTabelaPcp, double restante) {
    return QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( ") + idTabelaPcp +
           QStringLiteral(" ), falta pesar ") + platform::formatFloat(QStringLiteral("#,##0.00"), restante) +
           QStringLiteral(" Kg, é necessário concluir a mesma!");
}

int CodigoErro(const QString& mensagem) {
    const QString texto = mensagem.trimmed();
    if (!texto.contains(QLatin1String("ERROR"))) return 0;
    bool ok = false;
    // Skips the six characters of "ERROR_"; the next four, such as "0022", are read in base ten as
    // 22.
    const int codigo = texto.mid(6, 4).toInt(&ok);
    return ok ? codigo : 0;
}

}  // namespace station
