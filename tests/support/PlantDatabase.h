#pragma once
// A plant database in a scratch folder, adopted as "Data_Base" the way the station reaches it.
#include <memory>

#include "support/TempDir.h"
#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Database.h"

class PlantDatabase {
public:
    explicit PlantDatabase(bool demo) {
        plantdb::registerHooks();
        plantdb::create(file, demo);
        connection = sql::Connection::open(sql::ConnectOptions::sqliteFile(file));
        database.adopt(connection);
    }
    ~PlantDatabase() { database.adopt(nullptr); }
    sql::ResultSet exec(const QString& statement, const std::vector<sql::Param>& params = {}) {
        return connection->execute(statement, params);
    }

    TempDir tmp;
    QString file = tmp.path("plant.db");
    std::shared_ptr<sql::Connection> connection;
    sql::Database database{"Data_Base"};
};
