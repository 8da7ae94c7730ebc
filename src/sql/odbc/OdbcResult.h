#pragma once
// Reads an open ODBC cursor into a ResultSet, column types as Oracle's are seen by the program.
#include <sql.h>

#include <QSet>
#include <QString>

#include "sql/Driver.h"

namespace sql::odbc {

enum class ReadAs { Integer, Double, DateTime, Text, Blob };

struct ColumnKind {
    DataType type;  // what the column reports
    ReadAs read;    // how each value is fetched
};

// From SQLDescribeCol's type, column size and decimal digits.
ColumnKind columnKind(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits);

// Names are upper-cased unless quoted holds them. Throws sql::Error with the driver's message.
ResultSet readResult(SQLHSTMT stmt, const QSet<QString>& quoted, const QString& statement);

// The same in steps, for a cursor: the columns with how each is fetched, then one row per
// SQLFetch (false at the end).
std::vector<Column> readColumns(SQLHSTMT stmt, const QSet<QString>& quoted, const QString& statement,
                                std::vector<ReadAs>& how);
bool readRow(SQLHSTMT stmt, const std::vector<ReadAs>& how, const QString& statement, std::vector<Value>& row);

}  // namespace sql::odbc
