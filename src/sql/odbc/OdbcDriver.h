#pragma once
// The plant's Oracle database through an ODBC driver (unixODBC). The program's texts pass
// through unchanged apart from the parameter markers; Oracle runs them as written.
#include <QString>

#include "sql/Connection.h"
#include "sql/Driver.h"

namespace sql {

class OdbcDriver : public Driver {
public:
    // options.database is a connection string (it holds "=") or a DSN name. Autocommit is on.
    // Throws sql::Error with the driver's message; the password never appears in it.
    explicit OdbcDriver(const ConnectOptions& options);
    ~OdbcDriver() override;
    OdbcDriver(const OdbcDriver&) = delete;
    OdbcDriver& operator=(const OdbcDriver&) = delete;

    QString name() const override { return "odbc"; }
    ResultSet execute(const QString& statement, const std::vector<Param>& params) override;
    std::unique_ptr<DriverCursor> openCursor(const QString& statement, const std::vector<Param>& params) override;
    // Nested begin only counts: the outermost commit or rollback ends the transaction.
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return depth_ > 0; }

private:
    void connect(const ConnectOptions& options);
    void setAutocommit(bool on);
    void endTransaction(bool commit);
    void release();

    void* env_ = nullptr;  // SQLHENV
    void* dbc_ = nullptr;  // SQLHDBC
    bool connected_ = false;
    int depth_ = 0;
};

}  // namespace sql
