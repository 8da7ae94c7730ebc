#include "plantdb/PlantDb.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <mutex>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "plantdb/ConnectionHook.h"
#include "plantdb/RawStatement.h"
#include "sql/Error.h"
#include "sql/sqlite/SqliteDriver.h"

namespace plantdb {
namespace {

// An open raw connection, closed on every path.
class RawDb {
public:
    RawDb(const QString& path, int flags) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
            const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString("out of memory");
            sqlite3_close_v2(db_);
            db_ = nullptr;
            throw sql::Error(QString("Não foi possível abrir \"%1\": %2").arg(path, msg));
        }
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

constexpr int kCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// Runs work as one transaction: whole, and with one wait for the disk instead of one per statement.
template <typename Work>
void inTransaction(sqlite3* db, const QString& what, Work work) {
    execScript(db, "BEGIN", what);
    try {
        work();
        execScript(db, "COMMIT", what);
    } catch (const sql::Error&) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void runScripts(sqlite3* db, const QStringList& names, const QString& what) {
    inTransaction(db, what, [&] {
        for (const QString& name : names) execScript(db, resourceText(name), what + " (" + name + ")");
    });
}

QStringList databaseFiles(const QString& path) {
    QStringList files{path};
    for (const QString& s : schemaNames()) files << schemaFilePath(path, s);
    return files;
}

void removeFiles(const QStringList& files) {
    for (const QString& f : files)
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            if (QFileInfo::exists(f + suffix) && !QFile::remove(f + suffix))
                throw sql::Error(QString("Não foi possível remover \"%1\".").arg(f + suffix));
}

QString errnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// The plant's data is for the station's user and group. SQLite gives a file's log and index
// (-journal, -wal, -shm) the mode of the file itself, so creating the file empty with its mode
// before SQLite opens it settles them all, whatever the umask.
void createEmptyFile(const QString& path) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd < 0) throw sql::Error(QString("Não foi possível criar \"%1\": %2").arg(path, errnoText(errno)));
    const bool ok = ::fchmod(fd, 0640) == 0;
    const int e = errno;
    ::close(fd);
    if (!ok) throw sql::Error(QString("Não foi possível criar \"%1\": %2").arg(path, errnoText(e)));
#else
    Q_UNUSED(path);
#endif
}

void createSchemaFile(const QString& path, const QString& schema) {
    createEmptyFile(schemaFilePath(path, schema));
    RawDb db(schemaFilePath(path, schema), kCreate);
    runScripts(db.get(), {"schema_" + schema + ".sql"}, "Esquema " + schema);
}

void createMainFile(const QString& path) {
    createEmptyFile(path);
    RawDb db(path, kCreate);
    const QString base = QFileInfo(path).fileName();
    inTransaction(db.get(), "Arquivo principal", [&] {
        execScript(db.get(), resourceText("plant.sql"), "Arquivo principal");
        for (const QString& s : schemaNames())
            RawStatement(db.get(), "INSERT INTO esteira_attach (schema, file) VALUES (?1, ?2)")
                .bind(1, s)
                .bind(2, base + "." + s)
                .exec();
    });
}

void attachSchemas(sqlite3* db, const QString& path) {
    for (const QString& s : schemaNames())
        RawStatement(db, "ATTACH DATABASE ?1 AS " + s).bind(1, schemaFilePath(path, s)).exec();
}

// Every file of the plant keeps a write-ahead log: a commit is one sync of the log instead of a
// rollback journal created, synced and deleted per file, and readers never wait for a writer.
// The mode stays with the files.
void useWriteAheadLog(const QString& path) {
    for (const QString& f : databaseFiles(path)) {
        RawDb db(f, SQLITE_OPEN_READWRITE);
        RawStatement mode(db.get(), "PRAGMA journal_mode = WAL");
        if (!mode.next() || mode.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            throw sql::Error(QString("O arquivo \"%1\" não aceitou o registro antecipado (WAL).").arg(f));
    }
}

// The demo scripts name every table with its schema, as the program's statements do.
void loadDemo(const QString& path) {
    RawDb db(path, SQLITE_OPEN_READWRITE);
    attachSchemas(db.get(), path);
    QStringList scripts;
    for (const QString& s : schemaNames()) scripts << "demo_" + s + ".sql";
    runScripts(db.get(), scripts, "Dados de demonstração");
}

}  // namespace

QStringList schemaNames() {
    return {"korva", "korva_fis", "korva_mat", "korva_ven", "korva_pec", "korva_pcp"};
}

bool createFolder(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir()) return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !createFolder(parent)) return false;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(clean);
    if (::mkdir(native.constData(), 0750) != 0) return errno == EEXIST && QFileInfo(clean).isDir();
    // Ours: its mode is the one asked for, not what the umask left of it.
    return ::chmod(native.constData(), 0750) == 0;
#else
    return QDir().mkdir(clean);
#endif
}

QString schemaFilePath(const QString& mainPath, const QString& schema) { return mainPath + "." + schema; }

void create(const QString& path, bool demo, bool overwrite) {
    const QStringList files = databaseFiles(path);
    for (const QString& f : files)
        if (QFileInfo::exists(f) && !overwrite)
            throw sql::Error(QString("O arquivo \"%1\" já existe; o banco da planta não foi criado.").arg(f));
    removeFiles(files);
    if (!createFolder(QFileInfo(path).absolutePath()))
        throw sql::Error(QString("Não foi possível criar a pasta de \"%1\".").arg(path));
    try {
        for (const QString& s : schemaNames()) createSchemaFile(path, s);
        createMainFile(path);
        if (demo) loadDemo(path);
        useWriteAheadLog(path);
    } catch (const sql::Error&) {
        // The creation's own error is the one to report; a file that stays behind is only logged.
        try {
            removeFiles(files);
        } catch (const sql::Error& cleanup) {
            qWarning("%s", qUtf8Printable(cleanup.message()));
        }
        throw;
    }
}

bool moveDemoToToday(const QString& path) {
    RawDb db(path, SQLITE_OPEN_READWRITE);
    {
        RawStatement demo(db.get(), "SELECT demo_day FROM esteira_plantdb");
        if (!demo.next() || demo.isNull(0)) return false;
    }
    attachSchemas(db.get(), path);
    runScripts(db.get(), {"demo_today.sql"}, "Demonstração no dia de hoje");
    return true;
}

bool isPlantDatabase(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    try {
        RawDb db(path, SQLITE_OPEN_READONLY);
        RawStatement st(db.get(), "SELECT version FROM esteira_plantdb");
        return st.next() && !st.isNull(0);
    } catch (const sql::Error&) {
        return false;  // not an SQLite file, or one without the marker
    }
}

void registerHooks() {
    static std::once_flag once;
    std::call_once(once, [] { sql::SqliteDriver::addConnectionHook(prepareConnection); });
}

}  // namespace plantdb
