#pragma once
// A named database as the program's statements name it ("Data_Base"). It runs either on a
// connection adopted from the host or on one it opens by itself from its parameters.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

#include "sql/Connection.h"

namespace sql {

class Database {
public:
    explicit Database(const QString& name);  // registers the name
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The database registered under name, compared without letter case. Throws when unknown.
    static Database& byName(const QString& name);

    const QString& name() const { return name_; }

    // Adopting a handle never runs the after-connect steps; nullptr drops the handle.
    void adopt(std::shared_ptr<Connection> connection);
    bool hasHandle() const;
    // Connects by itself when no handle is held.
    std::shared_ptr<Connection> connection();

    // "NAME=value" lines; replaced as a whole.
    void setParams(const QStringList& params);
    QStringList params() const;
    QString param(const QString& name) const;  // name compared without letter case

    // How to connect by itself, and what to run right after connecting by itself.
    void setConnectOptions(std::function<ConnectOptions(const Database&)> options);
    void setAfterConnect(std::function<void(Database&)> afterConnect);

private:
    QString name_;
    mutable std::mutex mutex_;
    std::shared_ptr<Connection> connection_;
    QStringList params_;
    std::function<ConnectOptions(const Database&)> options_;
    std::function<void(Database&)> afterConnect_;
};

}  // namespace sql
