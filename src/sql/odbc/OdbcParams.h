#pragma once
// Typed input parameters for one execution. The buffers live here until the statement has run,
// since ODBC reads them only at execute time.
#include <sql.h>
#include <sqlext.h>

#include <QByteArray>
#include <QString>
#include <vector>

#include "sql/Value.h"

namespace sql::odbc {

class OdbcParams {
public:
    explicit OdbcParams(std::vector<Value> values);
    OdbcParams(const OdbcParams&) = delete;
    OdbcParams& operator=(const OdbcParams&) = delete;

    // Binds value i to marker i + 1. Throws sql::Error with the driver's message.
    void bind(SQLHSTMT stmt, const QString& statement);

private:
    struct Slot {
        Value value;
        QString text;
        QByteArray bytes;
        SQLBIGINT integer = 0;
        SQLDOUBLE number = 0;
        SQL_TIMESTAMP_STRUCT timestamp{};
        SQLLEN indicator = 0;
    };
    std::vector<Slot> slots_;  // sized once: bound addresses must not move
};

}  // namespace sql::odbc
