#include "labels/TParametrosEtiqueta.h"

#include <stdexcept>

#include "sql/Error.h"

namespace labels {

sql::Value TParametrosEtiqueta::valorTipado() const {
    if (valor.isNull()) return {};
    switch (tipoDados) {
    case ftString: return valor.toString();
    case ftInteger: return valor.toInt();
    case ftFloat: return valor.toDouble();
    case ftDateTime: return valor.toDateTime();
    default: throw sql::Error(QString("Unknown parameter data type %1").arg(tipoDados));
    }
}

int TParametrosEtiquetaList::Add(std::unique_ptr<TParametrosEtiqueta> Value) {
    if (!Value) throw std::invalid_argument("TParametrosEtiquetaList::Add: no entry");
    itens_.push_back(std::move(Value));
    return Count() - 1;
}

int TParametrosEtiquetaList::Add(const QString& nome, const sql::Value& valor, int tipoDados) {
    return Add(std::make_unique<TParametrosEtiqueta>(TParametrosEtiqueta{nome, valor, tipoDados}));
}

PParametrosEtiqueta TParametrosEtiquetaList::Get(int Index) const {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("TParametrosEtiquetaList: index out of range");
    return itens_[static_cast<size_t>(Index)].get();
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString& ParamName) const {
    const QString wanted = ParamName.toUpper();
    for (const auto& item : itens_)
        if (item->nome.toUpper() == wanted) return item.get();
    return nullptr;
}

}  // namespace labels
