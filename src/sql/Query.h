#pragma once
// A statement with named parameters on a database, opened into rows kept in memory so that no
// cursor is held on the shared session between calls. Fields are read by name or index.
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

#include "sql/Driver.h"

namespace sql {

class Connection;

class Field {
public:
    Field(const Column& column, const Value& value) : column_(&column), value_(&value) {}
    const QString& name() const { return column_->name; }
    DataType dataType() const { return column_->type; }
    const Value& value() const { return *value_; }
    bool isNull() const { return value_->isNull(); }
    QString asString() const { return value_->toString(); }
    double asFloat() const { return value_->toDouble(); }
    std::int64_t asInteger() const { return value_->toInt(); }
    platform::DateTime asDateTime() const { return value_->toDateTime(); }

private:
    const Column* column_;
    const Value* value_;
};

class Query {
public:
    // On a database by its name ("Data_Base"), compared without letter case.
    explicit Query(const QString& databaseName = "Data_Base");
    explicit Query(std::shared_ptr<Connection> connection);

    void setSql(const QString& text);  // closes the query; bound values of kept names stay
    void addSql(const QString& line);  // appends a line
    const QString& sql() const { return sql_; }
    QStringList paramNames() const;  // as written in the text, in order

    void setParam(const QString& name, const Value& value);
    Value param(const QString& name) const;
    void clearParams() { params_.clear(); }

    void open();  // runs a statement that returns rows; positioned on the first
    void exec();  // runs any statement
    void close();
    bool isOpen() const { return open_; }

    bool eof() const { return !open_ || row_ >= result_.rows.size(); }
    void next();
    void first() { row_ = 0; }
    // Moves to the first row whose field equals value as text; stays put and returns false when
    // no row does.
    bool locate(const QString& fieldName, const Value& value);
    int recordCount() const { return static_cast<int>(result_.rows.size()); }
    long long rowsAffected() const { return result_.rowsAffected; }

    int fieldCount() const { return static_cast<int>(result_.columns.size()); }
    const std::vector<Column>& columns() const { return result_.columns; }
    Field field(int index) const;
    Field field(const QString& name) const;  // throws "Field 'X' not found"
    std::optional<Field> findField(const QString& name) const;
    const ResultSet& result() const { return result_; }

private:
    std::shared_ptr<Connection> connection() const;
    std::vector<Param> boundParams() const;

    QString databaseName_;
    std::shared_ptr<Connection> connection_;
    QString sql_;
    mutable std::optional<QStringList> nomes_;  // paramNames of sql_, read once
    std::map<QString, Value> params_;  // key: upper-case name
    ResultSet result_;
    size_t row_ = 0;
    bool open_ = false;
};

}  // namespace sql
