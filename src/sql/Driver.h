#pragma once
// What a database driver offers the data layer. Drivers run the program's Oracle texts; the
// sqlite driver translates them, the odbc driver passes them through.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "sql/Value.h"

namespace sql {

class DriverCursor;

struct Column {
    QString name;  // as Oracle reports it: unquoted names upper-cased, quoted ones as written
    DataType type = DataType::Null;
};

struct Param {
    QString name;  // without the colon; compared without letter case
    Value value;
};

struct ResultSet {
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
    long long rowsAffected = 0;
};

// The values for a statement's parameters in the order its text names them (names compared
// without letter case). Throws sql::Error for a name with no value.
std::vector<Value> valuesInOrder(const QStringList& names, const std::vector<Param>& params,
                                 const QString& statement);

class Driver {
public:
    virtual ~Driver() = default;
    virtual QString name() const = 0;
    // One statement (or one anonymous block) with its named parameters. Throws sql::Error.
    virtual ResultSet execute(const QString& statement, const std::vector<Param>& params) = 0;
    // One query whose rows are read as they are asked for. This default runs execute and hands
    // out the rows it read; drivers with real cursors override it. Throws sql::Error.
    virtual std::unique_ptr<DriverCursor> openCursor(const QString& statement, const std::vector<Param>& params);
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
};

}  // namespace sql
