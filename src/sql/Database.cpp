#include "sql/Database.h"

#include <algorithm>
#include <vector>

#include "sql/Error.h"

namespace sql {
namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::vector<Database*>& registry() {
    static std::vector<Database*> r;
    return r;
}

}  // namespace

Database::Database(const QString& name) : name_(name) {
    std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

Database::~Database() {
    std::lock_guard lock(registryMutex());
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Database& Database::byName(const QString& name) {
    std::lock_guard lock(registryMutex());
    // The most recent registration wins, so a test can stand in for the module's database.
    auto& r = registry();
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if ((*it)->name_.compare(name, Qt::CaseInsensitive) == 0) return **it;
    throw Error(QString("Banco de dados \"%1\" desconhecido.").arg(name));
}

void Database::adopt(std::shared_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    connection_ = std::move(connection);
}

bool Database::hasHandle() const {
    std::lock_guard lock(mutex_);
    return connection_ != nullptr;
}

std::shared_ptr<Connection> Database::connection() {
    {
        std::lock_guard lock(mutex_);
        if (connection_) return connection_;
    }
    std::lock_guard connecting(connecting_);
    std::function<ConnectOptions(const Database&)> options;
    AfterConnect after;
    Opener opener;
    {
        std::lock_guard lock(mutex_);
        if (connection_) return connection_;  // another thread connected meanwhile
        options = options_;
        after = afterConnect_;
        opener = opener_;
    }
    if (!options) throw Error(QString("Banco de dados \"%1\" sem conexão.").arg(name_));
    // The options read this database's parameters, so they are built outside the lock.
    const ConnectOptions o = options(*this);
    auto opened = opener ? opener(o) : Connection::open(o);
    // Nobody may run a statement on the session before its role and settings are in place.
    if (after) after(*this, opened);
    std::lock_guard lock(mutex_);
    connection_ = opened;
    return opened;
}

void Database::setParams(const QStringList& params) {
    std::lock_guard lock(mutex_);
    params_ = params;
}

QStringList Database::params() const {
    std::lock_guard lock(mutex_);
    return params_;
}

QString Database::param(const QString& name) const {
    std::lock_guard lock(mutex_);
    for (const QString& line : params_) {
        const int eq = line.indexOf('=');
        if (eq < 0) continue;
        if (line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return {};
}

void Database::setConnectOptions(std::function<ConnectOptions(const Database&)> options) {
    std::lock_guard lock(mutex_);
    options_ = std::move(options);
}

void Database::setAfterConnect(AfterConnect afterConnect) {
    std::lock_guard lock(mutex_);
    afterConnect_ = std::move(afterConnect);
}

void Database::setOpener(Opener opener) {
    std::lock_guard lock(mutex_);
    opener_ = std::move(opener);
}

}  // namespace sql
