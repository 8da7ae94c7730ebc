/*
 * Opens a plant database for a command and turns the ways that can fail into distinct errors. A
 * short read-only probe looks for the plant marker, and only when it succeeds does the engine open
 * the file. If the probe or the engine runs out of patience with a lock, the error names the
 * process holding it, found by asking the system about SQLite's lock bytes on the main file and
 * the schema files. The probe's handle is closed before that question is asked.
 */
#include "PlantFile.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Error.h"
#include "sql/EsperaBanco.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace esteira {

namespace {


enum class FileState { Plant, Locked, NotPlant };

// Reads the plant marker, waiting for a writer as the engine would.
FileState readMarker(const QString& path) {
    sqlite3* db = nullptr;
    // The starting value is also the answer for a failed open, a missing table, an empty table or
    // a null version; just the two cases below change it.
    FileState state = FileState::NotPlant;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, plantBusyTimeoutMs());
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT version FROM esteira_plantdb", -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        // The low byte is the primary result code, so extended codes count as well: 517
        // (SQLITE_BUSY_SNAPSHOT) & 0xff = 5, SQLITE_BUSY. rc may come from prepare, which reads
        // the schema and can meet the lock first, or from step.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            state = FileState::Locked;
        else if (rc == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            state = FileState::Plant;
        sqlite3_finalize(st);
    }
    // Closed before anyone looks at the file's locks: closing a descriptor drops this process's.
    sqlite3_close_v2(db);
    return state;
}

#ifdef Q_OS_UNIX
// SQLite's lock bytes on Unix: the pending byte, the reserved byte and the shared range.
constexpr off_t kPendingByte = 0x40000000;
// Covers 512 bytes, 0x40000000 to 0x400001FF.
constexpr off_t kLockBytes = 2 + 510;

// Without a /proc file system, or once the process has ended, the open fails and the name is
// empty; the caller then shows the number alone.
QString programOf(pid_t pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// The process holding a write lock on the file (pending, reserved or exclusive), or 0.
pid_t writerOf(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    // F_GETLK takes no lock. It overwrites this struct with a conflicting lock, or sets l_type to
    // F_UNLCK when there is none. Locks of the calling process are not reported.
    struct flock lock = {};
    lock.l_type = F_RDLCK;  // conflicts with writers only
    lock.l_whence = SEEK_SET;
    lock.l_start = kPendingByte;
    lock.l_len = kLockBytes;
    const bool asked = ::fcntl(fd, F_GETLK, &lock) == 0;
    ::close(fd);
    return asked && lock.l_type != F_UNLCK ? lock.l_pid : 0;
}
#endif

}  // namespace

int plantBusyTimeoutMs() { return sql::limiteEsperaMs(); }

QString plantLockHolder(const QString& path) {
#ifdef Q_OS_UNIX
    QStringList files{path};
    for (const QString& s : plantdb::schemaNames()) files << plantdb::schemaFilePath(path, s);
    // The main file is asked first and the first holder found is returned, even if other files are
    // locked by other processes.
    for (const QString& f : files) {
        const pid_t pid = writerOf(f);
        if (pid <= 0) continue;
        const QString program = programOf(pid);
        return program.isEmpty() ? QStringLiteral("processo %1").arg(pid)
                                 : QStringLiteral("%1, processo %2").arg(program).arg(pid);
    }
#else
    Q_UNUSED(path);
#endif
    return {};
}

sql::Error plantLockedError(const QString& path) {
    const QString holder = plantLockHolder(path);
    // Both arguments are replaced in one pass, so a "%2" inside the path is left alone. With no
    // known holder the second is empty and the sentence still reads whole.
    return sql::Error(QStringLiteral("O banco de dados \"%1\" está bloqueado por outro programa%2, que não o "
                                     "liberou durante a espera. Tente de novo quando ele terminar.")
                          .arg(path, holder.isEmpty() ? QString() : " (" + holder + ")"));
}

// Two texts are needed because "database is locked" is not part of "database table is locked".
bool isLockTimeout(const sql::Error& e) {
    // SQLite's texts for SQLITE_BUSY and SQLITE_LOCKED.
    return e.message().contains(QLatin1String("database is locked")) ||
           e.message().contains(QLatin1String("database table is locked"));
}

std::shared_ptr<sql::Connection> openPlantDatabase(const QString& path) {
    if (!QFileInfo(path).isFile()) throw sql::Error(QStringLiteral("\"%1\" não existe.").arg(path));
    switch (readMarker(path)) {
        case FileState::Locked: throw plantLockedError(path);
        case FileState::NotPlant:
            throw sql::Error(QStringLiteral("\"%1\" não é um banco de dados da planta.").arg(path));
        case FileState::Plant: break;
    }
    plantdb::registerHooks();
    try {
        return sql::Connection::open(sql::ConnectOptions::sqliteFile(path));
    } catch (const sql::Error& e) {
        // Another program can take the lock between the probe and this open, so a timeout here
        // gets the same message as one in the probe.
        if (isLockTimeout(e)) throw plantLockedError(path);
        throw;
    }
}

}  // namespace esteira
