#pragma once
// Opening a plant database for a command. A file that another program is writing is waited for
// (as the engine waits for a busy database) and then reported as locked, naming the program that
// holds it when the system tells; only a file that is really no plant database is called one.
#include <QString>
#include <QStringList>
#include <memory>

namespace sql {
class Connection;
class Error;
}

namespace esteira {

// How long a command waits for another writer: the session's own bound (two minutes, or
// $ESTEIRA_BUSY_TIMEOUT_MS when set, a whole number of milliseconds).
int plantBusyTimeoutMs();

// Checks the file (missing, locked past the wait, not a plant database: sql::Error naming it)
// and opens the embedded engine on it.
std::shared_ptr<sql::Connection> openPlantDatabase(const QString& path);

// Who holds a write lock on one of the plant's files: "PROGRAM, processo PID", or empty when
// nobody does or the system does not say.
QString plantLockHolder(const QString& path);

// The error for a plant database still locked after the wait.
sql::Error plantLockedError(const QString& path);

// Whether an engine error is a wait for a lock that ran out.
bool isLockTimeout(const sql::Error& e);

}  // namespace esteira
