#pragma once
// The plant database of a test: created in a scratch folder (empty or the demo plant), opened
// through the data layer and adopted as "Data_Base", the way the station reaches it.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Database.h"
#include "sql/Query.h"
#include "support/TempDir.h"

// What a test starts from: nothing yet (the test creates the plant itself), the empty plant with
// the one company every statement names, or the demo plant.
enum class Plant { None, Empty, Demo };

class PlantDatabase {
public:
    PlantDatabase() = default;
    explicit PlantDatabase(Plant plant) { create(plant); }
    ~PlantDatabase() {
        if (database_) database_->adopt(nullptr);
    }
    PlantDatabase(const PlantDatabase&) = delete;
    PlantDatabase& operator=(const PlantDatabase&) = delete;

    // Creates the plant in `file`, opens `connection` on it and adopts it as "Data_Base". The demo
    // plant is built once per run and copied, with its schema files beside it.
    void create(Plant plant) {
        if (plant == Plant::None) return;
        plantdb::registerHooks();
        if (plant == Plant::Demo)
            copyDemo();
        else
            plantdb::create(file, false);
        connection = open();
        // Registered only now: a test of the host leaves the name to the module.
        database_ = std::make_unique<sql::Database>(QStringLiteral("Data_Base"));
        database_->adopt(connection);
        if (plant == Plant::Empty)
            exec("insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Empresa')");
    }

    // The plant created in `file` by the plant database itself, as `esteira db init` does.
    QString createDb(bool demo) {
        plantdb::registerHooks();
        plantdb::create(file, demo);
        return file;
    }
    // Another connection of its own on the plant.
    std::shared_ptr<sql::Connection> open() const { return openFile(file); }
    static std::shared_ptr<sql::Connection> openFile(const QString& path) {
        return sql::Connection::open(sql::ConnectOptions::sqliteFile(path));
    }

    sql::ResultSet exec(const QString& statement, const std::vector<sql::Param>& params = {}) {
        return connection->execute(statement, params);
    }
    sql::ResultSet query(const QString& statement, const std::vector<sql::Param>& params = {}) {
        return connection->execute(statement, params);
    }
    // First column of the first row; null when there is no row.
    sql::Value one(const QString& statement, const std::vector<sql::Param>& params = {}) {
        return one(*connection, statement, params);
    }
    static sql::Value one(sql::Connection& c, const QString& statement, const std::vector<sql::Param>& params = {}) {
        const sql::ResultSet rs = c.execute(statement, params);
        return rs.rows.empty() ? sql::Value() : rs.rows.front().front();
    }
    int count(const QString& statement, const std::vector<sql::Param>& params = {}) {
        return static_cast<int>(one(statement, params).toInt());
    }
    // Runs a text through a query object, which turns "::" into ":" as the program's blocks need.
    static void run(const std::shared_ptr<sql::Connection>& c, const QString& text,
                    const std::vector<sql::Param>& params = {}) {
        sql::Query q(c);
        q.setSql(text);
        for (const auto& p : params) q.setParam(p.name, p.value);
        q.exec();
    }

    TempDir tmp;
    QString file = tmp.path("planta.db");
    std::shared_ptr<sql::Connection> connection;

private:
    std::unique_ptr<sql::Database> database_;

    void copyDemo() {
        static TempDir model;
        static const QString source = [] {
            const QString p = model.path("planta.db");
            plantdb::create(p, true);
            return p;
        }();
        const auto copy = [](const QString& from, const QString& to) {
            if (!QFile::copy(from, to)) throw std::runtime_error(("cannot copy the demo plant to " + to).toStdString());
        };
        copy(source, file);
        for (const QString& s : plantdb::schemaNames())
            copy(plantdb::schemaFilePath(source, s), plantdb::schemaFilePath(file, s));
    }
};

// A test on its own plant database; the plant is created before each test and goes with it.
class PlantFixture : public ::testing::Test, public PlantDatabase {
protected:
    explicit PlantFixture(Plant plant = Plant::Empty) : plant_(plant) {}
    static void SetUpTestSuite() { plantdb::registerHooks(); }
    // A plant that cannot be made throws: the test fails with the reason and its body is skipped,
    // and so is the rest of a derived fixture's SetUp.
    void SetUp() override { create(plant_); }

private:
    Plant plant_;
};
