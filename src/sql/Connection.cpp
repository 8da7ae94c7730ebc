#include "sql/Connection.h"

#include "sql/Cursor.h"
#include "sql/Error.h"
#include "sql/odbc/OdbcDriver.h"
#include "sql/sqlite/SqliteDriver.h"

namespace sql {

Connection::Connection(std::unique_ptr<Driver> driver) : driver_(std::move(driver)) {}
Connection::~Connection() = default;

std::shared_ptr<Connection> Connection::open(const ConnectOptions& options) {
    const QString d = options.driver.toLower();
    if (d == "sqlite") return std::make_shared<Connection>(std::make_unique<SqliteDriver>(options.database));
    if (d == "odbc") return std::make_shared<Connection>(std::make_unique<OdbcDriver>(options));
    throw Error(QString("Unknown database driver \"%1\"").arg(options.driver));
}

ResultSet Connection::execute(const QString& statement, const std::vector<Param>& params) {
    std::lock_guard lock(mutex_);
    return driver_->execute(statement, params);
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& statement, const std::vector<Param>& params) {
    std::lock_guard lock(mutex_);
    return std::make_unique<Cursor>(shared_from_this(), driver_->openCursor(statement, params));
}

QString Connection::driverName() const { return driver_->name(); }

void Connection::begin() {
    std::lock_guard lock(mutex_);
    driver_->begin();
}

void Connection::commit() {
    std::lock_guard lock(mutex_);
    driver_->commit();
}

void Connection::rollback() {
    std::lock_guard lock(mutex_);
    driver_->rollback();
}

Transaction::Transaction(Connection& c) : conn_(c), lock_(c.mutex()) { conn_.begin(); }

Transaction::~Transaction() {
    if (done_) return;
    try {
        conn_.rollback();
    } catch (const std::exception& e) {
        qWarning("Rollback failed: %s", e.what());
    }
}

void Transaction::commit() {
    conn_.commit();
    done_ = true;
}

}  // namespace sql
