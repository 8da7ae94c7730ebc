#include "sql/Connection.h"

#include "sql/Cursor.h"
#include "sql/Error.h"
#include "sql/EsperaBanco.h"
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
    std::unique_lock lock(mutex_, std::defer_lock);
    ResultSet out;
    tentarComEspera(lock, [&] { out = driver_->execute(statement, params); });
    return out;
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& statement, const std::vector<Param>& params) {
    std::unique_lock lock(mutex_, std::defer_lock);
    std::unique_ptr<DriverCursor> cursor;
    tentarComEspera(lock, [&] { cursor = driver_->openCursor(statement, params); });
    return std::make_unique<Cursor>(shared_from_this(), std::move(cursor));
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

// Waiting for another session's write lock happens here, at the start: the transaction takes the
// write lock at once, so its statements find the database free.
Transaction::Transaction(Connection& c) : conn_(c), lock_(c.mutex(), std::defer_lock) {
    tentarComEspera(lock_, [this] { conn_.begin(); });
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        conn_.rollback();
    } catch (const std::exception& e) {
        qWarning("Rollback failed: %s", e.what());
    }
}

void Transaction::commit() {
    // The tries keep the transaction's own hold on the session: only this inner one is let go.
    std::unique_lock inner(conn_.mutex(), std::defer_lock);
    tentarComEspera(inner, [this] { conn_.commit(); });
    done_ = true;
}

}  // namespace sql
