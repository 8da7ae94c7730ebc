/*
 * Copies a query's row into a map keyed by upper-case column name, and reads single columns of a
 * live row, giving null for whatever is missing.
 */
#include "station/RegistroConsulta.h"

namespace station {

RegistroConsulta RegistroConsulta::daConsulta(const sql::Query& q) {
    RegistroConsulta r;
    if (q.eof()) return r;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const sql::Field f = q.field(i);
        // Columns whose names differ only in case share one key, and the later one wins.
        r.valores_[f.name().toUpper()] = f.value();
    }
    return r;
}

sql::Value RegistroConsulta::valor(const QString& coluna) const {
    const auto it = valores_.find(coluna.toUpper());
    return it == valores_.end() ? sql::Value() : it->second;
}

sql::Value valorDaLinha(const sql::Query& q, const QString& coluna) {
    if (!q.isOpen() || q.eof()) return {};
    const auto f = q.findField(coluna);
    return f ? f->value() : sql::Value();
}

void RegistroConsulta::definir(const QString& coluna, const sql::Value& v) { valores_[coluna.toUpper()] = v; }

}  // namespace station
