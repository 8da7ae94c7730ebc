#pragma once
// One database session shared by every thread of the process. Statements are serialised by a
// recursive mutex: the plant database gives a station one session, and a routine that runs
// statements may call another that runs its own.
#include <QString>
#include <memory>
#include <mutex>

#include "sql/Driver.h"

namespace sql {

class Cursor;

struct ConnectOptions {
    QString driver = "sqlite";  // "sqlite" or "odbc"
    QString database;           // sqlite: file path; odbc: connection string or DSN
    QString user;
    QString password;

    // The embedded engine on one plant database file.
    static ConnectOptions sqliteFile(const QString& path) {
        ConnectOptions o;
        o.database = path;
        return o;
    }
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    explicit Connection(std::unique_ptr<Driver> driver);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static std::shared_ptr<Connection> open(const ConnectOptions& options);

    ResultSet execute(const QString& statement, const std::vector<Param>& params = {});
    // A query read in batches (see Cursor); the cursor keeps this connection alive.
    std::unique_ptr<Cursor> openCursor(const QString& statement, const std::vector<Param>& params = {});
    QString driverName() const;

    // Held by a Transaction for its whole life so no other thread's statement lands inside it.
    std::recursive_mutex& mutex() { return mutex_; }
    void begin();
    void commit();
    void rollback();
    Driver& driver() { return *driver_; }

private:
    std::recursive_mutex mutex_;
    std::unique_ptr<Driver> driver_;
};

// Runs a group of statements as one unit: rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& conn_;
    std::unique_lock<std::recursive_mutex> lock_;
    bool done_ = false;
};

}  // namespace sql
