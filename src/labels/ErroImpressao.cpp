/*
 * Picks an error's operator text by its dynamic type, falling back to what() read as UTF-8.
 */
#include "labels/ErroImpressao.h"

#include "sql/Error.h"

namespace labels {

QString textoDoErro(const std::exception& erro) {
    if (const auto* e = dynamic_cast<const ErroImpressao*>(&erro)) return e->mensagem();
    if (const auto* e = dynamic_cast<const sql::Error*>(&erro)) return e->message();
    return QString::fromUtf8(erro.what());
}

}  // namespace labels
