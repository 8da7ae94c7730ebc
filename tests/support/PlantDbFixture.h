#pragma once
// A plant database in a scratch folder, opened through the data layer like the station opens it.
#include <gtest/gtest.h>

#include <memory>

#include "support/TempDir.h"
#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Query.h"

class PlantDbFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { plantdb::registerHooks(); }

    QString createDb(bool demo) {
        plantdb::create(path_, demo);
        return path_;
    }
    std::shared_ptr<sql::Connection> open() { return openFile(path_); }
    static std::shared_ptr<sql::Connection> openFile(const QString& path) {
        sql::ConnectOptions options;
        options.driver = "sqlite";
        options.database = path;
        return sql::Connection::open(options);
    }
    // First column of the first row; null when there is no row.
    static sql::Value one(sql::Connection& c, const QString& statement, const std::vector<sql::Param>& params = {}) {
        const sql::ResultSet rs = c.execute(statement, params);
        return rs.rows.empty() ? sql::Value() : rs.rows.front().front();
    }
    // Runs a text through a query object, which turns "::" into ":" as the program's blocks need.
    static void run(const std::shared_ptr<sql::Connection>& c, const QString& text,
                    const std::vector<sql::Param>& params = {}) {
        sql::Query q(c);
        q.setSql(text);
        for (const auto& p : params) q.setParam(p.name, p.value);
        q.exec();
    }

    TempDir tmp_;
    QString path_ = tmp_.path("planta.db");
};
