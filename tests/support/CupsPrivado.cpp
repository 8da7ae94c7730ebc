/*
 * Runs a throwaway cupsd and manages its queues through lpadmin. The constructor writes the
 * configuration and an empty log, starts the server and waits in a local event loop until the log
 * shows the socket is listening, the process ends or the time runs out. The outcome goes to
 * pronto_, so a caller checks ativo() before adding queues. Every lpadmin call names the private
 * socket, and the destructor stops the server while its folder still exists.
 */
#include "support/CupsPrivado.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

#include <unistd.h>

namespace {

const char* kCupsd = "/usr/sbin/cupsd";
const char* kLpadmin = "/usr/sbin/lpadmin";
// Only guards against a server that never comes up or a tool that never ends.
constexpr int kEsperaMs = 30000;

// Replaces the file's content. Writing an empty text returns 0 bytes, which still counts as
// success; the constructor relies on that to create the empty log.
bool gravar(const QString& caminho, const QString& texto) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) >= 0;
}

}  // namespace

QString CupsPrivado::impedimento() {
    if (::geteuid() != 0) return "a private cupsd runs as root only";
    if (!QFile::exists(kCupsd) || !QFile::exists(kLpadmin)) return "cupsd or lpadmin is not installed";
    return {};
}

CupsPrivado::CupsPrivado() {
    // The trailing slash lets "%1spool" in the configuration expand to a path inside the folder.
    const QString raiz = pasta_.dir.path() + u'/';
    // The scheduler runs backends as lp, who must reach the spool files.
    QFile::setPermissions(pasta_.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther);
    // cupsd refuses to start when its folders are missing (and says so only with -t).
    for (const char* sub : {"spool", "tmp", "cache", "state"}) QDir(pasta_.dir.path()).mkdir(sub);
    // The log has to exist before the server starts, because QFileSystemWatcher cannot watch a
    // file that is not there yet.
    const QString logPath = pasta_.path("cupsd.log");
    const bool escrito =
        gravar(pasta_.path("cups-files.conf"),
               QString("ServerRoot %1\nRequestRoot %1spool\nTempDir %1tmp\nCacheDir %1cache\nStateDir %1state\n"
                       "Printcap %1printcap\nErrorLog stderr\nAccessLog stderr\nPageLog /dev/null\n"
                       "FileDevice Yes\n")
                   .arg(raiz)) &&
        gravar(pasta_.path("cupsd.conf"),
               QString("Listen %1\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                   .arg(socket())) &&
        gravar(logPath, {});
    // pronto_ stays false and no process was started, so the destructor has nothing to stop.
    if (!escrito) return;

    // Ready once it listens on its socket (clients queue there until it accepts them); the log
    // file says so.
    const QByteArray marca = "Listening to " + socket().toLocal8Bit();
    // Rereads the whole log each time, so a marker written in pieces is still found once it is
    // complete.
    const auto escutando = [&] { return log().toLocal8Bit().contains(marca); };
    QFileSystemWatcher observador({logPath});
    QEventLoop laco;
    QObject::connect(&observador, &QFileSystemWatcher::fileChanged, &laco, [&] {
        if (escutando()) laco.quit();
    });
    QObject::connect(&cupsd_, &QProcess::finished, &laco, &QEventLoop::quit);
    // A program that fails to start emits errorOccurred but not finished, so both signals must end
    // the wait.
    QObject::connect(&cupsd_, &QProcess::errorOccurred, &laco, &QEventLoop::quit);
    QTimer::singleShot(kEsperaMs, &laco, &QEventLoop::quit);

    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // The configuration sends the error log to stderr; with merged channels it lands in this file
    // too. Append keeps what is already there.
    cupsd_.setStandardOutputFile(logPath, QIODevice::Append);
    // "-f" keeps cupsd in the foreground. Without it the server would detach, and the state and
    // pid held by cupsd_ would no longer be the server's.
    cupsd_.start(kCupsd, {"-f", "-c", pasta_.path("cupsd.conf"), "-s", pasta_.path("cups-files.conf")});
    // A quit() issued before exec() is lost, so a server already listening or already dead must be
    // noticed here, or the loop would sit until the timer fires.
    if (!escutando() && cupsd_.state() != QProcess::NotRunning) laco.exec();
    // The marker stays in the log after a crash, so the process must also still be running.
    pronto_ = escutando() && cupsd_.state() == QProcess::Running;
}

CupsPrivado::~CupsPrivado() {
    if (cupsd_.state() == QProcess::NotRunning) return;
    cupsd_.terminate();  // SIGTERM to its pid
    // Up to 30 seconds for an orderly end, then a forced one. The last wait lets a killed process
    // finish before the members are destroyed; after an orderly end it returns at once.
    if (!cupsd_.waitForFinished(kEsperaMs)) cupsd_.kill();
    cupsd_.waitForFinished(kEsperaMs);
}

// An unreadable log gives an empty string, which the constructor takes as not listening yet.
QString CupsPrivado::log() const {
    QFile f(pasta_.path("cupsd.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// "-h" comes first so that the tool talks to this server and not to the system's. Success needs an
// end within the bound, a normal exit and code 0. erro may be null and is written on failure
// alone.
bool CupsPrivado::lpadmin(const QStringList& args, QString* erro) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(kLpadmin, QStringList{"-h", socket()} + args);
    const bool ok = p.waitForFinished(kEsperaMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && erro) *erro = QString::fromUtf8(p.readAll());
    return ok;
}

// Tries a raw queue first, then the same queue with a PPD. When the second attempt succeeds, erro
// still holds the first one's output, so go by the return value and not by whether erro is empty.
// "-E" must follow "-p": there it enables the queue and lets it accept jobs, while before it the
// option asks for encryption.
bool CupsPrivado::adicionarFila(const QString& nome, const QString& uri, QString* erro) {
    if (lpadmin({"-p", nome, "-E", "-v", uri, "-m", "raw"}, erro)) return true;
    // A scheduler that no longer takes "-m raw" still passes raw jobs through a minimal PPD.
    const QString ppd = pasta_.path(nome + ".ppd");
    gravar(ppd, QString("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                        "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"RAW.PPD\"\n"
                        "*Manufacturer: \"Raw\"\n*Product: \"(Raw)\"\n*ModelName: \"Raw Queue\"\n"
                        "*ShortNickName: \"Raw Queue\"\n*NickName: \"Raw Queue\"\n*PSVersion: \"(3010.000) 0\"\n"
                        "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
                        "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
                        "*TTRasterizer: Type42\n*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\"\n"));
    return lpadmin({"-p", nome, "-E", "-v", uri, "-P", ppd}, erro);
}

bool CupsPrivado::definirPadrao(const QString& nome, QString* erro) { return lpadmin({"-d", nome}, erro); }
