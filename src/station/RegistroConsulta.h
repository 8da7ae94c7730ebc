#pragma once
// A copy of one row of a query, read by column name without letter case. The reader thread works
// on copies of the window's current rows, taken when the process starts, so the window can go on
// using its own queries while the thread runs.
#include <QString>
#include <map>

#include "sql/Query.h"
#include "sql/Value.h"

namespace station {

class RegistroConsulta {
public:
    RegistroConsulta() = default;
    // The query's current row; an empty record when it is closed or past its end.
    static RegistroConsulta daConsulta(const sql::Query& q);

    bool vazio() const { return valores_.empty(); }
    // Null for a column the row does not have.
    sql::Value valor(const QString& coluna) const;
    // A null number reads as 0 and a null text as empty, as the plant's programs read them.
    double real(const QString& coluna) const { return valor(coluna).toDouble(); }
    QString texto(const QString& coluna) const { return valor(coluna).toString(); }
    void definir(const QString& coluna, const sql::Value& v);

private:
    std::map<QString, sql::Value> valores_;  // key: upper-case name
};

}  // namespace station
