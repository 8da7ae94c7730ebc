#pragma once
// An empty plant database in a scratch folder, adopted as "Data_Base".
#include <memory>

#include "support/TempDir.h"
#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Database.h"
#include <gtest/gtest.h>

class PlantFixture : public ::testing::Test {
protected:
    void SetUp() override {
        plantdb::registerHooks();
        plantdb::create(file, false);
        connection = sql::Connection::open(sql::ConnectOptions::sqliteFile(file));
        database.adopt(connection);
        exec("insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Empresa')");
    }
    void exec(const QString& s, std::vector<sql::Param> p = {}) { connection->execute(s, p); }
    sql::ResultSet query(const QString& s, std::vector<sql::Param> p = {}) { return connection->execute(s, p); }

    TempDir tmp;
    QString file = tmp.path("plant.db");
    std::shared_ptr<sql::Connection> connection;
    sql::Database database{"Data_Base"};
};
