#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include "support/ModalDriver.h"
#include "support/PlantFixture.h"
#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/TF_PesquisaGlobal2.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "dialogs/TF_Erro.h"
#include "host/ModuleExports.h"
#include "host/TDataModule_Library.h"
#include "database/Korva.h"
#include "plantdb/PlantDb.h"
#include "platform/Exceptions.h"
#include "platform/MessageService.h"
#include "sql/Connection.h"
#include "sql/Error.h"
#include "sql/Query.h"
#include "sql/sqlite/SqliteDriver.h"
#include "station/TF_ProducaoAutomatizada.h"

using host::DataModule_Library;
using host::TDataModule_Library;
using database::EmpresaAtual;
using dialogs::F_Erro;
using dialogs::F_PesquisaGlobal;
using dialogs::F_PesquisaGlobal2;
using dialogs::F_PesquisaGlobal5;
using dialogs::F_PesquisaGlobal5Report;
using station::F_ProducaoAutomatizada;

namespace {

const QString kClockWarning = QString::fromUtf8("Data/hora do servidor é muito diferente do computador local.");

// The host's own connection on an empty plant; the module gets it through DBSync, so it is not
// adopted here.
class Module : public PlantFixture {
protected:
    Module() : PlantFixture(Plant::None) {}
    void SetUp() override {
        platform::setInteractive(false);
        platform::clearRecordedMessages();
        createDb(false);
        host = open();
    }
    void TearDown() override { LibExit(); }

    void session(const QString& name, const QString& value, int order) {
        host->execute("insert into korva.korva_session (name, c_value, n_value) values (:n, :v, :o)",
                      {{"n", name}, {"v", value}, {"o", order}});
    }
    long long count(const QString& sql) { return host->execute(sql).rows[0][0].toInt(); }
    void moveServerClock(double days) {
        static_cast<sql::SqliteDriver&>(host->driver()).session().clockOffsetDays = days;
    }
    // Opens the station modally; true when the window was shown (it is closed at once).
    // True when the modal opening showed the station window (closed again at once).
    bool openModal() {
        bool station = false;
        ModalDriver driver([&](QDialog* window) {
            station = window == F_ProducaoAutomatizada;
            window->close();
        });
        Ex_F_ProducaoAutomatizada(nullptr, 1);
        return driver.shown() == 1 && station;
    }

    std::shared_ptr<sql::Connection> host;
};

}  // namespace

TEST_F(Module, DBSyncConsumesTheHostsSessionRowsInOrder) {
    session("*BDE*LANGUAGE", "3", 2);
    session("*BDE*SERVER NAME", "PLANTA", 1);
    session("*BDE*DEFAULT*BDE* COMPANY", "2", 3);  // the marker goes wherever it stands
    session("OUTRO", "fica", 4);                   // not a parameter: neither read nor deleted
    session("x*BDE*Y", "fica", 5);
    DBSync(nullptr, host.get(), nullptr);
    sql::Database& db = DataModule_Library->Database1();
    EXPECT_EQ(db.params(), (QStringList{"SERVER NAME=PLANTA", "LANGUAGE=3", "DEFAULT COMPANY=2"}));
    EXPECT_EQ(DataModule_Library->language(), TDataModule_Library::English);
    EXPECT_EQ(count("select count(*) from korva.korva_session"), 2);
    EXPECT_EQ(count("select count(*) from korva.korva_session where name like '*BDE*%'"), 0);
    // The module now runs on the host's own session.
    EXPECT_EQ(db.connection().get(), host.get());

    // A second call consumes only what the host wrote since.
    DBSync(nullptr, host.get(), nullptr);
    EXPECT_TRUE(db.params().isEmpty());
    EXPECT_EQ(DataModule_Library->language(), TDataModule_Library::Portuguese);
}

TEST_F(Module, LanguageFallsBackToPortuguese) {
    for (const char* value : {"abc", "", "2.5"}) {
        session("*BDE*LANGUAGE", value, 1);
        DBSync(nullptr, host.get(), nullptr);
        EXPECT_EQ(DataModule_Library->language(), TDataModule_Library::Portuguese) << value;
    }
    session("*BDE*LANGUAGE", " 2", 1);
    DBSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(DataModule_Library->language(), TDataModule_Library::Spanish);
}

TEST_F(Module, ModalOpeningChecksTheServerClock) {
    DBSync(nullptr, host.get(), nullptr);
    struct Case {
        double offsetMinutes;
        bool opens;
    } cases[] = {{0, true}, {179, true}, {-179, true}, {181, false}, {-181, false}};
    for (const auto& c : cases) {
        platform::clearRecordedMessages();
        moveServerClock(c.offsetMinutes / 1440.0);
        EXPECT_EQ(openModal(), c.opens) << c.offsetMinutes;
        const auto messages = platform::recordedMessages();
        if (c.opens) {
            EXPECT_TRUE(messages.empty()) << c.offsetMinutes;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.offsetMinutes;
            EXPECT_EQ(messages[0].text, kClockWarning);
            EXPECT_EQ(messages[0].caption, platform::kWarningCaption);
        }
    }
}

TEST_F(Module, NonModalOpeningNeverConsultsTheClock) {
    DBSync(nullptr, host.get(), nullptr);
    moveServerClock(1.0);
    Ex_F_ProducaoAutomatizada(nullptr, 0x100);  // only the low byte counts: false
    ASSERT_NE(F_ProducaoAutomatizada, nullptr);
    EXPECT_TRUE(F_ProducaoAutomatizada->isVisible());
    EXPECT_TRUE(platform::recordedMessages().empty());
    F_ProducaoAutomatizada->close();  // deletes itself
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Module, LibExitReleasesTheGlobalsInLoadOrderDataModuleLast) {
    DBSync(nullptr, host.get(), nullptr);
    std::vector<QString> destroyed;
    auto watch = [&](QObject* o, const char* name) {
        QObject::connect(o, &QObject::destroyed, [&destroyed, name] { destroyed.push_back(name); });
    };
    watch(F_PesquisaGlobal, "F_PesquisaGlobal");
    watch(F_PesquisaGlobal2, "F_PesquisaGlobal2");
    watch(F_PesquisaGlobal5, "F_PesquisaGlobal5");
    watch(F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report");
    watch(F_Erro, "F_Erro");
    watch(DataModule_Library, "DataModule_Library");
    LibExit();
    EXPECT_EQ(destroyed, (std::vector<QString>{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                               "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"}));
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
}

TEST_F(Module, ConnectingByItselfRunsTheAfterConnectSteps) {
    const QString ini = tmp.path("esteira.ini");
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("database/server_name", file);
        s.setValue("database/role_password", "SEGREDO0123456789");
    }
    qputenv("ESTEIRA_CONFIG", ini.toUtf8());
    host::ensureLoaded();  // loaded, never synchronised with a host
    sql::Database& db = DataModule_Library->Database1();
    struct Case {
        const char* company;  // nullptr: parameter missing
        long long expected;
    } cases[] = {{"2", 2}, {"abc", 1}, {nullptr, 1}};
    for (const auto& c : cases) {
        QStringList params = TDataModule_Library::storedParams();
        params.removeIf([](const QString& p) { return p.startsWith("DEFAULT COMPANY="); });
        if (c.company) params << QString("DEFAULT COMPANY=") + c.company;
        db.adopt(nullptr);
        db.setParams(params);
        EXPECT_EQ(EmpresaAtual().toInt(), c.expected) << (c.company ? c.company : "(missing)");
        EXPECT_NE(db.connection().get(), host.get());
    }
    // The session's number settings came with the connection.
    sql::Query q;
    q.setSql("select to_char(1.5) x from dual");
    q.open();
    EXPECT_EQ(q.field("X").asString(), "1,5");
    qunsetenv("ESTEIRA_CONFIG");
}

TEST_F(Module, EscapingErrorsReachTheErrorWindowOnceSynchronised) {
    DBSync(nullptr, host.get(), nullptr);
    EXPECT_FALSE(platform::guarded([] { throw sql::Error("ORA-00942: table or view does not exist"); }));
    EXPECT_FALSE(platform::guarded([] { throw platform::SilentAbort(); }));
    const auto messages = platform::recordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    // the plant's operator wording of the error, looked up on the host's connection
    EXPECT_EQ(messages[0].text, QString::fromUtf8("Tabela ou visão não encontrada no banco de dados! "
                                                  "Entre em contato com o suporte técnico."));
    EXPECT_EQ(F_Erro->mensagemTecnica(), "ORA-00942: table or view does not exist");
}
