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

    // How to connect by itself, and what to run right after connecting by itself. The steps get
    // the new connection before anyone else: it is handed out only once they have succeeded
    // (other threads asking meanwhile wait), and not at all when they throw.
    using AfterConnect = std::function<void(Database&, const std::shared_ptr<Connection>&)>;
    void setConnectOptions(std::function<ConnectOptions(const Database&)> options);
    void setAfterConnect(AfterConnect afterConnect);
    // How a connection is opened from the options: Connection::open unless set (a test may
    // wrap the driver to watch the session's statements).
    using Opener = std::function<std::shared_ptr<Connection>(const ConnectOptions&)>;
    void setOpener(Opener opener);

private:
    QString name_;
    mutable std::mutex mutex_;
    std::shared_ptr<Connection> connection_;
    QStringList params_;
    std::mutex connecting_;  // one thread connects by itself at a time
    std::function<ConnectOptions(const Database&)> options_;
    AfterConnect afterConnect_;
    Opener opener_;
};

}  // namespace sql
