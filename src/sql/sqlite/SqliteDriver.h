#pragma once
// The embedded engine: SQLite with the Oracle dialect. The main file may list schema files to
// attach in a table esteira_attach(schema, file); relative names are beside the main file.
#include <QString>
#include <functional>
#include <memory>

#include "sql/Driver.h"
#include "sql/sqlite/Analises.h"
#include "sql/sqlite/OracleDialect.h"
#include "sql/sqlite/OracleFunctions.h"
#include "sql/sqlite/Preparados.h"

struct sqlite3;

namespace sql {

struct BlockFrame;  // local state of a running PL/SQL block

class SqliteDriver : public Driver {
public:
    // Run on every new connection after the schemas are attached: register routines, create
    // the connection's private tables, add names to the dialect options.
    using Hook = std::function<void(sqlite3*, oracle::SessionState&, oracle::DialectOptions&)>;
    static void addConnectionHook(Hook hook);

    // Opens (and creates when create is true) the file. Throws sql::Error naming the file.
    explicit SqliteDriver(const QString& path, bool create = false);
    ~SqliteDriver() override;

    QString name() const override { return "sqlite"; }
    ResultSet execute(const QString& statement, const std::vector<Param>& params) override;
    // Defined with SqliteCursor. Anonymous blocks are refused.
    std::unique_ptr<DriverCursor> openCursor(const QString& statement, const std::vector<Param>& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    oracle::SessionState& session() { return session_; }
    sqlite3* handle() { return db_; }
    const QString& path() const { return path_; }

private:
    ResultSet runTranslated(const QString& statement, const oracle::Translation& t, const std::vector<Param>& params);
    ResultSet runBlock(const oracle::AnonymousBlock& block, const std::vector<Param>& params);
    void runSteps(const std::vector<oracle::BlockStep>& steps, const std::vector<Param>& params, BlockFrame& frame);
    ResultSet runWithVariables(const QString& text, const std::vector<Param>& params, const BlockFrame& frame);
    void refuseShadowedVariables(const QString& text, const BlockFrame& frame);
    Value evaluate(const QString& expression, const std::vector<Param>& params, const BlockFrame& frame);
    void assign(BlockFrame& frame, const QString& variable, const Value& v);
    void execRaw(const char* sql);
    void attachSchemas();
    void learnColumnTypes();

    QString path_;
    sqlite3* db_ = nullptr;
    oracle::SessionState session_;
    oracle::DialectOptions dialect_;
    Analises analises_;  // translations under dialect_
    std::unique_ptr<Preparados> preparados_;  // statements of analises_, kept between runs
    int depth_ = 0;  // open transactions started through begin()
};

}  // namespace sql
