#include "sql/Query.h"

#include "sql/Connection.h"
#include "sql/Database.h"
#include "sql/Error.h"
#include "sql/Tokenizer.h"

#include <QHash>
#include <mutex>

namespace sql {
namespace {

// The program's statement texts are few and come back box after box: each is read for its
// parameters once per process.
QStringList nomesGuardados(const QString& text) {
    constexpr qsizetype kLimite = 2000;
    static std::mutex trava;
    static QHash<QString, QStringList> nomes;
    {
        std::lock_guard lock(trava);
        if (const auto it = nomes.constFind(text); it != nomes.cend()) return it.value();
    }
    QStringList lidos = parameterNames(text);
    std::lock_guard lock(trava);
    if (nomes.size() >= kLimite) nomes.clear();
    nomes.insert(text, lidos);
    return lidos;
}

}  // namespace

Query::Query(const QString& databaseName) : databaseName_(databaseName) {}
Query::Query(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

std::shared_ptr<Connection> Query::connection() const {
    if (connection_) return connection_;
    return Database::byName(databaseName_).connection();
}

void Query::setSql(const QString& text) {
    close();
    sql_ = text;
    nomes_.reset();
}

void Query::addSql(const QString& line) {
    close();
    if (!sql_.isEmpty() && !sql_.endsWith('\n')) sql_ += '\n';
    sql_ += line;
    nomes_.reset();
}

QStringList Query::paramNames() const {
    if (!nomes_) nomes_ = nomesGuardados(sql_);
    return *nomes_;
}

void Query::setParam(const QString& name, const Value& value) { params_[name.toUpper()] = value; }

Value Query::param(const QString& name) const {
    auto it = params_.find(name.toUpper());
    return it == params_.end() ? Value() : it->second;
}

std::vector<Param> Query::boundParams() const {
    std::vector<Param> out;
    for (const QString& name : paramNames()) {
        auto it = params_.find(name.toUpper());
        if (it == params_.end()) throw Error(QString("No value for parameter '%1'").arg(name), sql_);
        out.push_back({name, it->second});
    }
    return out;
}

void Query::open() {
    close();
    result_ = connection()->execute(sql_, boundParams());
    row_ = 0;
    open_ = true;
}

void Query::exec() {
    close();
    result_ = connection()->execute(sql_, boundParams());
}

void Query::close() {
    open_ = false;
    row_ = 0;
    result_ = {};
}

void Query::next() {
    if (row_ < result_.rows.size()) ++row_;
}

bool Query::locate(const QString& fieldName, const Value& value) {
    int column = -1;
    for (int i = 0; i < fieldCount() && column < 0; ++i)
        if (result_.columns[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) column = i;
    if (column < 0) throw Error(QString("Field '%1' not found").arg(fieldName), sql_);
    const QString wanted = value.toString();
    for (size_t r = 0; r < result_.rows.size(); ++r) {
        if (result_.rows[r][column].toString() == wanted) {
            row_ = r;
            return true;
        }
    }
    return false;
}

Field Query::field(int index) const {
    if (index < 0 || index >= fieldCount())
        throw Error(QString("Field index %1 out of range").arg(index), sql_);
    static const Value null;  // fields of an empty result read as null
    if (eof()) return Field(result_.columns[index], null);
    return Field(result_.columns[index], result_.rows[row_][index]);
}

std::optional<Field> Query::findField(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i) {
        if (result_.columns[i].name.compare(name, Qt::CaseInsensitive) != 0) continue;
        return field(i);
    }
    return std::nullopt;
}

Field Query::field(const QString& name) const {
    auto f = findField(name);
    if (!f) throw Error(QString("Field '%1' not found").arg(name), sql_);
    return *f;
}

}  // namespace sql
