/*
 * Sets up one database and prepares its session once a connection is made. The constructor fills
 * the parameter list and then registers two callbacks: one builds the connect options from those
 * parameters and the deployment settings, the other enables the role, applies the NLS settings and
 * selects the company on the new connection. The remaining methods run later statements, whose SQL
 * text is looked up by name in the application's resources.
 */
#include "host/TDataModule_Library.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "host/DeploymentSettings.h"
#include "sql/Error.h"
#include "sql/Query.h"
#include "sql/SqlText.h"

namespace host {

// Starts null and is not filled in by the constructor, so it must be assigned before other code
// goes through it.
TDataModule_Library* DataModule_Library = nullptr;

namespace {
QString text(const char* name) { return sql::sqlText(QString(":/host/%1.sql").arg(name)); }
}  // namespace

TDataModule_Library::TDataModule_Library(QObject* parent) : QObject(parent) {
    setObjectName("DataModule_Library");
    database_.setParams(storedParams());
    database_.setConnectOptions([](const sql::Database& db) {
        // The settings are loaded again at each call, so the password is current for that
        // connection. The server falls back to the settings when its parameter is empty; the user
        // name has no such fallback.
        const DeploymentSettings d = DeploymentSettings::load();
        sql::ConnectOptions o;
        o.driver = d.driver;
        o.database = db.param("SERVER NAME");
        if (o.database.isEmpty()) o.database = d.serverName;
        o.user = db.param("USER NAME");
        o.password = d.password;
        return o;
    });
    database_.setAfterConnect(
        [this](sql::Database& db, const std::shared_ptr<sql::Connection>& conn) { Database1AfterConnect(db, conn); });
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() = default;

QStringList TDataModule_Library::storedParams() {
    const DeploymentSettings d = DeploymentSettings::load();
    // The password stays in the deployment settings; it is handed to the driver, not listed.
    return {"SERVER NAME=" + d.serverName, "NET PROTOCOL=TNS", "OPEN MODE=READ/WRITE",
            "SCHEMA CACHE SIZE=8", "LANGDRIVER=BLLT1PT0", "SQLQRYMODE=SERVER",
            "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", "SCHEMA CACHE TIME=-1", "MAX ROWS=-1",
            "BATCH COUNT=200", "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=", "ENABLE BCD=FALSE",
            "ENABLE INTEGERS=FALSE", "LIST SYNONYMS=NONE", "ROWSET SIZE=20", "BLOBS TO CACHE=6144",
            "BLOB SIZE=8192", "USER NAME=" + d.userName, "DEFAULT COMPANY=1"};
}

void TDataModule_Library::DataModuleCreate() {
    // The grid pack's translation file has no counterpart here; its presence is only noted.
    const QString ini = QCoreApplication::applicationDirPath() + "/traducaodevexpress.ini";
    if (QFileInfo::exists(ini)) qInfo("Translation file %s is not used by this build", qPrintable(ini));
}

void TDataModule_Library::Database1AfterConnect(sql::Database& db, const std::shared_ptr<sql::Connection>& conn) {
    const DeploymentSettings d = DeploymentSettings::load();
    try {
        // The role is enabled first, so the two statements below already run with its privileges.
        // A failure here leaves the function before either of them runs.
        conn->execute("SET ROLE KORVA_USER IDENTIFIED BY " + d.rolePassword);
    } catch (const sql::Error& e) {
        // The statement holds the role password, and a driver may quote the statement in its
        // message: report the message alone, without the password.
        QString message = e.message();
        // The emptiness test matters: replacing an empty string would insert the mask between all
        // characters of the message.
        if (!d.rolePassword.isEmpty()) message.replace(d.rolePassword, QStringLiteral("********"));
        throw sql::Error(message);
    }
    sql::Query nls(conn);
    nls.setSql(text("set_nls_parameters"));
    nls.exec();
    bool ok = false;
    // " 2 " selects company 2, while an empty or non-numeric parameter selects company 1.
    double empresa = db.param("DEFAULT COMPANY").trimmed().toDouble(&ok);
    if (!ok) empresa = 1;
    sql::Query company(conn);
    company.setSql(text("set_empresa"));
    company.setParam("empresa", empresa);
    company.exec();
}

QString TDataModule_Library::LerParametrosSessao() {
    sql::Query q;
    q.setSql(text("ler_parametros_sessao"));
    q.open();
    QString out;
    for (; !q.eof(); q.next())
        out += q.field("NAME").asString().remove("*BDE*") + "=" + q.field("C_VALUE").asString() + "\n";
    // The rows are deleted after the whole result has been read into out; deleting earlier could
    // lose parameters not yet copied.
    sql::Query del;
    del.setSql(text("apagar_parametros_sessao"));
    del.exec();
    return out;
}

// Changes the company without touching the DEFAULT COMPANY parameter, so the after-connect step
// would select the parameter's company again on a new connection.
void TDataModule_Library::SetEmpresa(double empresa) {
    sql::Query q;
    q.setSql(text("set_empresa"));
    q.setParam("empresa", empresa);
    q.exec();
}

}  // namespace host
