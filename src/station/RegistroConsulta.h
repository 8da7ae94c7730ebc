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

// A column of a query's current row; null when the query is closed, past its end or has no such
// column. A null number reads as 0, a null text as empty.
sql::Value valorDaLinha(const sql::Query& q, const QString& coluna);
inline double realDaLinha(const sql::Query& q, const QString& coluna) { return valorDaLinha(q, coluna).toDouble(); }
inline QString textoDaLinha(const sql::Query& q, const QString& coluna) { return valorDaLinha(q, coluna).toString(); }

}  // namespace station
