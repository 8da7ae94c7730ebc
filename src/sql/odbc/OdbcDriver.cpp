#include "sql/odbc/OdbcDriver.h"

#include <sql.h>
#include <sqlext.h>

#include "sql/Error.h"
#include "sql/odbc/OdbcConnectString.h"
#include "sql/odbc/OdbcCursor.h"
#include "sql/odbc/OdbcDiagnostics.h"
#include "sql/odbc/OdbcParams.h"
#include "sql/odbc/OdbcResult.h"
#include "sql/odbc/OdbcText.h"

namespace sql {
namespace {

std::u16string wide(const QString& s) { return s.toStdU16String(); }
SQLWCHAR* wptr(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

// One statement handle, freed on every path.
struct StatementHandle {
    SQLHSTMT h = SQL_NULL_HSTMT;
    StatementHandle(SQLHDBC dbc, const QString& statement) {
        odbc::check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h), SQL_HANDLE_DBC, dbc, "SQLAllocHandle", statement);
    }
    ~StatementHandle() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;
};

}  // namespace

OdbcDriver::OdbcDriver(const ConnectOptions& options) {
    try {
        connect(options);
    } catch (...) {
        release();
        throw;
    }
}

OdbcDriver::~OdbcDriver() {
    // Oracle commits an open transaction on a clean disconnect; unfinished work must not land.
    if (depth_ > 0 && !SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK)))
        qWarning("Rollback on disconnect failed: %s", qUtf8Printable(odbc::diagnostics(SQL_HANDLE_DBC, dbc_)));
    release();
}

void OdbcDriver::release() {
    if (connected_ && !SQL_SUCCEEDED(SQLDisconnect(dbc_)))
        qWarning("Disconnect failed: %s", qUtf8Printable(odbc::diagnostics(SQL_HANDLE_DBC, dbc_)));
    connected_ = false;
    if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    dbc_ = env_ = nullptr;
}

void OdbcDriver::connect(const ConnectOptions& options) {
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw Error("Não foi possível iniciar o ODBC (SQLAllocHandle).");
    env_ = env;
    odbc::check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                SQL_HANDLE_ENV, env, "SQLSetEnvAttr");
    SQLHDBC dbc = SQL_NULL_HDBC;
    odbc::check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env, "SQLAllocHandle");
    dbc_ = dbc;

    const bool isString = options.database.contains(u'=');
    SQLRETURN rc;
    if (isString) {
        std::u16string s = wide(odbc::connectionString(options.database, options.user, options.password));
        rc = SQLDriverConnectW(dbc, nullptr, wptr(s), SQLSMALLINT(s.size()), nullptr, 0, nullptr,
                               SQL_DRIVER_NOPROMPT);
    } else {
        std::u16string dsn = wide(options.database), user = wide(options.user), pwd = wide(options.password);
        rc = SQLConnectW(dbc, wptr(dsn), SQLSMALLINT(dsn.size()), wptr(user), SQLSMALLINT(user.size()),
                         wptr(pwd), SQLSMALLINT(pwd.size()));
    }
    if (!SQL_SUCCEEDED(rc)) {
        const QString where = isString ? odbc::withoutPassword(options.database) : options.database;
        QString why = odbc::diagnostics(SQL_HANDLE_DBC, dbc);
        if (why.isEmpty()) why = QString("ODBC return code %1").arg(rc);
        throw Error(QString("Não foi possível conectar ao banco de dados \"%1\": %2").arg(where, why));
    }
    connected_ = true;
    setAutocommit(true);
}

void OdbcDriver::setAutocommit(bool on) {
    const auto value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    odbc::check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), SQL_IS_UINTEGER),
                SQL_HANDLE_DBC, dbc_, "SQLSetConnectAttr");
}

ResultSet OdbcDriver::execute(const QString& statement, const std::vector<Param>& params) {
    const odbc::OdbcText text = odbc::toOdbcText(statement);
    odbc::OdbcParams bound(valuesInOrder(text.markers, params, statement));
    StatementHandle st(dbc_, statement);
    bound.bind(st.h, statement);
    std::u16string sql = wide(text.sql);
    const SQLRETURN rc = SQLExecDirectW(st.h, wptr(sql), SQLINTEGER(sql.size()));
    // A searched UPDATE or DELETE that touches no row answers SQL_NO_DATA.
    if (rc == SQL_NO_DATA) return {};
    odbc::check(rc, SQL_HANDLE_STMT, st.h, "SQLExecDirect", statement);
    // Oracle reports some outcomes only as warnings (a unit compiled with errors, for one).
    if (rc == SQL_SUCCESS_WITH_INFO)
        qWarning("%s\n%s", qUtf8Printable(odbc::diagnostics(SQL_HANDLE_STMT, st.h)), qUtf8Printable(statement));

    SQLSMALLINT columns = 0;
    odbc::check(SQLNumResultCols(st.h, &columns), SQL_HANDLE_STMT, st.h, "SQLNumResultCols", statement);
    if (columns > 0) return odbc::readResult(st.h, text.quoted, statement);
    SQLLEN count = 0;
    odbc::check(SQLRowCount(st.h, &count), SQL_HANDLE_STMT, st.h, "SQLRowCount", statement);
    ResultSet rs;
    rs.rowsAffected = count > 0 ? count : 0;  // -1: the driver cannot tell
    return rs;
}

std::unique_ptr<DriverCursor> OdbcDriver::openCursor(const QString& statement, const std::vector<Param>& params) {
    const odbc::OdbcText text = odbc::toOdbcText(statement);
    return std::make_unique<odbc::OdbcCursor>(dbc_, text.sql, text.quoted, valuesInOrder(text.markers, params, statement),
                                              statement);
}

void OdbcDriver::begin() {
    if (depth_ == 0) setAutocommit(false);
    ++depth_;
}

void OdbcDriver::commit() {
    if (depth_ == 0) throw Error("commit without a transaction");
    if (depth_ > 1) {
        --depth_;
        return;
    }
    endTransaction(true);
}

void OdbcDriver::rollback() {
    if (depth_ == 0) throw Error("rollback without a transaction");
    if (depth_ > 1) {
        --depth_;
        return;
    }
    endTransaction(false);
}

void OdbcDriver::endTransaction(bool commit) {
    // A failed commit leaves the transaction open, so the caller's rollback still ends it.
    odbc::check(SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK), SQL_HANDLE_DBC, dbc_,
                commit ? "SQLEndTran(commit)" : "SQLEndTran(rollback)");
    depth_ = 0;
    setAutocommit(true);
}

}  // namespace sql
