/*
 * Drives the module through the calls its host makes: DBSync hands over a connection and session
 * parameters, Ex_F_ProducaoAutomatizada opens the station window, and LibExit unloads the module.
 * Two tests instead load it with ensureLoaded and let it open its own session from an ini file
 * named in ESTEIRA_CONFIG. The fixture holds the host connection and unloads the module after each
 * test. The module's windows and data module are globals, so a test must call DBSync or
 * ensureLoaded before it uses them. Messages are recorded, and the tests read that record.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <functional>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>

#include "support/BoundedThread.h"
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
    // Plant::None goes with createDb(false) in SetUp: these tests write for themselves the few
    // rows they need.
    Module() : PlantFixture(Plant::None) {}
    void SetUp() override {
        // Non-interactive mode and an empty record come first, so that the messages a test finds
        // are its own and do not come from an earlier test.
        platform::setInteractive(false);
        platform::clearRecordedMessages();
        createDb(false);
        host = open();
    }
    // Runs while host still exists, so the module lets go of the connection before the fixture
    // does. Tests that call LibExit themselves reach it a second time here, so LibExit must stand
    // being called on an unloaded module.
    void TearDown() override { LibExit(); }

    // Writes one row the way the host would. The order goes to n_value, which decides the sequence
    // in which DBSync lists the parameters.
    void session(const QString& name, const QString& value, int order) {
        host->execute("insert into korva.korva_session (name, c_value, n_value) values (:n, :v, :o)",
                      {{"n", name}, {"v", value}, {"o", order}});
    }
    // Reads the first column of the first row without a check, so the statement must return a row,
    // as a count(*) does even on an empty table.
    long long count(const QString& sql) { return host->execute(sql).rows[0][0].toInt(); }
    // Shifts the clock the embedded engine reports, in days: 1.0 is one day ahead and a negative
    // value lies in the past. The cast holds because the host connection runs on SqliteDriver.
    void moveServerClock(double days) {
        static_cast<sql::SqliteDriver&>(host->driver()).session().clockOffsetDays = days;
    }
    // True when the modal opening showed the station window (closed again at once).
    bool openModal() {
        bool station = false;
        // The driver has to be in place before the opening call, because a modal call does not
        // return until its window is closed, and this callback is what closes it.
        ModalDriver driver([&](QDialog* window) {
            station = window == F_ProducaoAutomatizada;
            window->close();
        });
        Ex_F_ProducaoAutomatizada(nullptr, 1);
        // The window is gone once the call returns, and so is the module's pointer to it.
        EXPECT_EQ(static_cast<station::TF_ProducaoAutomatizada*>(F_ProducaoAutomatizada), nullptr);
        // A refused opening shows no window, so shown() is 0 and the result is false. A different
        // window, or a second one, gives false as well.
        return driver.shown() == 1 && station;
    }

    // DBSync gets just the raw pointer, so this member has to keep the connection alive for as
    // long as the module runs on it.
    std::shared_ptr<sql::Connection> host;
};

}  // namespace

TEST_F(Module, DBSyncConsumesTheHostsSessionRowsInOrder) {
    // The first two rows are inserted in the reverse of their n_value, so the expected list, with
    // SERVER NAME first, can only come from sorting by n_value and not from insertion order.
    session("*BDE*LANGUAGE", "3", 2);
    session("*BDE*SERVER NAME", "PLANTA", 1);
    session("*BDE*DEFAULT*BDE* COMPANY", "2", 3);  // the marker goes wherever it stands
    session("OUTRO", "fica", 4);                   // not a parameter: neither read nor deleted
    // This name holds the marker, but not at its start, so it is no parameter. With OUTRO it makes
    // up the two rows still counted after the call.
    session("x*BDE*Y", "fica", 5);
    DBSync(nullptr, host.get(), nullptr);
    sql::Database& db = DataModule_Library->Database1();
    // The marker is cut out at both places of the third name: "*BDE*DEFAULT*BDE* COMPANY" becomes
    // "DEFAULT COMPANY".
    EXPECT_EQ(db.params(), (QStringList{"SERVER NAME=PLANTA", "LANGUAGE=3", "DEFAULT COMPANY=2"}));
    EXPECT_EQ(DataModule_Library->language(), TDataModule_Library::English);
    EXPECT_EQ(count("select count(*) from korva.korva_session"), 2);
    EXPECT_EQ(count("select count(*) from korva.korva_session where name like '*BDE*%'"), 0);
    // The module now runs on the host's own session.
    EXPECT_EQ(db.connection().get(), host.get());

    // A second call consumes only what the host wrote since.
    DBSync(nullptr, host.get(), nullptr);
    // Nothing was written in between, so the list is replaced by an empty one and not merged with
    // the old. Without a LANGUAGE entry the English of the first call gives way to Portuguese.
    EXPECT_TRUE(db.params().isEmpty());
    EXPECT_EQ(DataModule_Library->language(), TDataModule_Library::Portuguese);
}

TEST_F(Module, LanguageFallsBackToPortuguese) {
    // None of these is a whole number. "2.5" matters most: cutting it to 2 would select Spanish,
    // as the last step of this test shows. DBSync consumes each row, so a round sees just its own
    // value.
    for (const char* value : {"abc", "", "2.5"}) {
        session("*BDE*LANGUAGE", value, 1);
        DBSync(nullptr, host.get(), nullptr);
        EXPECT_EQ(DataModule_Library->language(), TDataModule_Library::Portuguese) << value;
    }
    // A leading blank does not spoil the number: " 2" is read as 2.
    session("*BDE*LANGUAGE", " 2", 1);
    DBSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(DataModule_Library->language(), TDataModule_Library::Spanish);
}

// Qt's own buttons and dialogs speak the session's language; unloading leaves Qt as it was.
TEST_F(Module, QtsOwnTextsFollowTheSessionLanguage) {
    // Builds a new box on each call, because a button takes its text when it is created. Keeping
    // one box would test the old language again.
    const auto cancelar = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    const struct {
        const char* language;
        const char* cancel;
        // The cases run in sequence on one loaded module. The Portuguese one after English ("3")
        // shows that a switch also takes the earlier translation away.
        const char* print;
    } cases[] = {{"", "Cancelar", "Imprimir"}, {"2", "Cancelar", "Imprimir"}, {"3", "Cancel", "Print"},
                 {"1", "Cancelar", "Imprimir"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        session("*BDE*LANGUAGE", c.language, 1);
        DBSync(nullptr, host.get(), nullptr);
        EXPECT_EQ(cancelar(), QString::fromUtf8(c.cancel));
        // Looks the text up by its context and source string, which tests the dialog's translation
        // without opening a print dialog.
        EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QString::fromUtf8(c.print));
    }
    LibExit();
    // The last case left Portuguese active, so getting Qt's built-in English here shows that
    // unloading removed the translation.
    EXPECT_EQ(cancelar(), "Cancel");
}

TEST_F(Module, ModalOpeningChecksTheServerClock) {
    DBSync(nullptr, host.get(), nullptr);
    struct Case {
        double offsetMinutes;
        // The cases sit one minute on either side of three hours, in both directions: 179 minutes
        // still opens the window and 181 does not, whether the server is ahead or behind.
        bool opens;
    } cases[] = {{0, true}, {179, true}, {-179, true}, {181, false}, {-181, false}};
    for (const auto& c : cases) {
        platform::clearRecordedMessages();
        // The offset is given in days and a day has 1440 minutes, so 181 minutes become about
        // 0.1257.
        moveServerClock(c.offsetMinutes / 1440.0);
        EXPECT_EQ(openModal(), c.opens) << c.offsetMinutes;
        const auto messages = platform::recordedMessages();
        if (c.opens) {
            EXPECT_TRUE(messages.empty()) << c.offsetMinutes;
        } else {
            // Stops the test unless there is exactly one message, since the next lines read
            // messages[0].
            ASSERT_EQ(messages.size(), 1u) << c.offsetMinutes;
            EXPECT_EQ(messages[0].text, kClockWarning);
            EXPECT_EQ(messages[0].caption, platform::kWarningCaption);
        }
    }
}

TEST_F(Module, NonModalOpeningNeverConsultsTheClock) {
    DBSync(nullptr, host.get(), nullptr);
    // A full day is far beyond the 181 minutes at which a modal opening is refused, so a clock
    // check on this path would show up as a message or a missing window.
    moveServerClock(1.0);
    Ex_F_ProducaoAutomatizada(nullptr, 0x100);  // only the low byte counts: false
    ASSERT_NE(F_ProducaoAutomatizada, nullptr);
    EXPECT_TRUE(F_ProducaoAutomatizada->isVisible());
    EXPECT_TRUE(platform::recordedMessages().empty());
    F_ProducaoAutomatizada->close();  // deletes itself
    // close() only schedules the deletion, and no event loop runs here to carry it out. Delivering
    // the deferred delete by hand makes the window go before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // ... and the module's pointer to it does not dangle.
    EXPECT_EQ(static_cast<station::TF_ProducaoAutomatizada*>(F_ProducaoAutomatizada), nullptr);
}

TEST_F(Module, LibExitReleasesTheGlobalsInLoadOrderDataModuleLast) {
    DBSync(nullptr, host.get(), nullptr);
    std::vector<QString> destroyed;
    auto watch = [&](QObject* o, const char* name) {
        // The signal is emitted from the object's destructor, so the list grows in the order of
        // destruction, whatever the order of the watch calls. The name is copied into the
        // callback, while the list is shared by reference and must outlive the LibExit call below.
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
    // The globals must be null and not merely point to deleted objects: TearDown calls LibExit
    // again.
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
}

TEST_F(Module, ConnectingByItselfRunsTheAfterConnectSteps) {
    const QString ini = tmp.path("esteira.ini");
    {
        // The inner block matters: QSettings writes its file at the latest when it is destroyed,
        // so the ini is complete before the module is loaded.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("database/server_name", file);
        s.setValue("database/role_password", "SEGREDO0123456789");
    }
    qputenv("ESTEIRA_CONFIG", ini.toUtf8());
    host::ensureLoaded();  // loaded, never synchronised with a host
    sql::Database& db = DataModule_Library->Database1();
    struct Case {
        const char* company;  // nullptr: parameter missing
        // Company "2" is taken as given. Text that is not a number and a missing parameter both
        // end up as company 1.
        long long expected;
    } cases[] = {{"2", 2}, {"abc", 1}, {nullptr, 1}};
    for (const auto& c : cases) {
        QStringList params = TDataModule_Library::storedParams();
        // Removes a stored company first, so that the case alone decides the value and the list
        // never holds two entries for it.
        params.removeIf([](const QString& p) { return p.startsWith("DEFAULT COMPANY="); });
        if (c.company) params << QString("DEFAULT COMPANY=") + c.company;
        // Lets go of the previous case's session, so that the next use connects afresh with the
        // new parameters and runs the after-connect steps again.
        db.adopt(nullptr);
        db.setParams(params);
        EXPECT_EQ(EmpresaAtual().toInt(), c.expected) << (c.company ? c.company : "(missing)");
        EXPECT_NE(db.connection().get(), host.get());
    }
    // The session's number settings came with the connection.
    sql::Query q;
    q.setSql("select to_char(1.5) x from dual");
    q.open();
    // The decimal comma shows that the number settings were applied; a session without them would
    // be expected to give a point.
    EXPECT_EQ(q.field("X").asString(), "1,5");
    qunsetenv("ESTEIRA_CONFIG");
}

// The embedded engine ignores SET ROLE, so the statements are watched on their way to it.
class SessaoObservada : public sql::Driver {
public:
    using Antes = std::function<void(const QString&)>;
    // Takes over the real driver, so that the connection built on this object owns both. The
    // callback is kept for the driver's whole life, and so must be whatever it refers to.
    SessaoObservada(std::unique_ptr<sql::Driver> real, Antes antes) : real_(std::move(real)), antes_(std::move(antes)) {}
    QString name() const override { return real_->name(); }
    sql::ResultSet execute(const QString& statement, const std::vector<sql::Param>& params) override {
        // The callback runs first. If it throws, the statement never reaches the engine and the
        // caller sees the error as if the database had raised it.
        antes_(statement);
        return real_->execute(statement, params);
    }
    void begin() override { real_->begin(); }
    void commit() override { real_->commit(); }
    void rollback() override { real_->rollback(); }
    bool inTransaction() const override { return real_->inTransaction(); }

private:
    std::unique_ptr<sql::Driver> real_;
    Antes antes_;
};

// Another thread asks for the session while its role is being set: it must wait for the role,
// the number settings and the company, and a failed role hands out nothing, its password hidden.
TEST_F(Module, ConnectingByItselfHandsTheSessionOutOnlyAfterItsSteps) {
    const QString senha = "SEGREDO0123456789";
    const QString ini = tmp.path("esteira.ini");
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("database/server_name", file);
        s.setValue("database/role_password", senha);
    }
    qputenv("ESTEIRA_CONFIG", ini.toUtf8());
    host::ensureLoaded();
    sql::Database& db = DataModule_Library->Database1();

    for (const bool papelFalha : {false, true}) {
        SCOPED_TRACE(papelFalha ? "the role is refused" : "the role is granted");
        // Guards eventos, which both the test's own thread and the second one append to.
        std::mutex m;
        std::condition_variable cv;
        QStringList eventos;
        std::thread outra;
        auto anotar = [&](const QString& e) {
            std::lock_guard lock(m);
            eventos << e;
            cv.notify_all();
        };
        // The opener runs for every connection attempt. When the role is refused, that includes
        // the second thread's own attempt, which then goes through the same callback.
        db.setOpener([&](const sql::ConnectOptions& o) {
            auto antes = [&](const QString& statement) {
                // Keeps the text up to the first blank at or after position 9. "SET ROLE " fills
                // positions 0 to 8, so the search starts at the role's name and the event is "SET
                // ROLE KORVA_USER", without the rest of the statement. For "BEGIN KORVA..."
                // position 9 lies inside the name, so the cut comes after its semicolon.
                anotar(statement.left(statement.indexOf(' ', 9)));
                if (!statement.startsWith("SET ROLE")) return;
                // Starts the second thread at the first SET ROLE only; its own attempt also passes
                // here and must not start another.
                if (!outra.joinable()) {
                    outra = std::thread([&] {
                        try {
                            db.connection();
                            anotar("handed out");
                        } catch (const sql::Error&) {
                            anotar("refused");
                        }
                    });
                    // Given a moment, a thread that is not held back takes the session at once.
                    std::unique_lock lock(m);
                    // One event, the SET ROLE, is already noted, so a second one within 300 ms
                    // would mean the session was handed out too early. When the thread is held
                    // back as it should be, this wait simply runs out.
                    cv.wait_for(lock, std::chrono::milliseconds(300), [&] { return eventos.size() > 1; });
                }
                // Quotes the whole statement in the error, as a database might, so that the check
                // on the message below has a password to look for.
                if (papelFalha) throw sql::Error("ORA-01979: senha inválida em \"" + statement + "\"");
            };
            return std::make_shared<sql::Connection>(
                std::make_unique<SessaoObservada>(std::make_unique<sql::SqliteDriver>(o.database), antes));
        });
        // Drops the session the previous round may have left, as otherwise connection() would
        // return it without calling the new opener.
        db.adopt(nullptr);
        db.setParams(TDataModule_Library::storedParams());
        try {
            db.connection();
            EXPECT_FALSE(papelFalha);
        } catch (const sql::Error& e) {
            EXPECT_TRUE(papelFalha);
            EXPECT_TRUE(e.message().startsWith("ORA-01979")) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(senha)) << e.message().toStdString();
        }
        // Without a second thread no event could end the wait below, so the test stops here.
        ASSERT_TRUE(outra.joinable());
        {
            // The list may still be growing, so it is read under the lock. The bound turns a
            // thread that never gets an answer into a failed check.
            std::unique_lock lock(m);
            EXPECT_TRUE(cv.wait_for(lock, kTestWaitBound, [&] {
                return eventos.contains("handed out") || eventos.contains("refused");
            }));
        }
        // Once the thread has ended nobody else writes to eventos, and the checks below can read
        // it without the lock.
        outra.join();
        if (!papelFalha) {
            // "handed out" has to come last: the second thread gets the session after the role,
            // the number settings and the company, in this order.
            EXPECT_EQ(eventos.join(" | ").toStdString(),
                      "SET ROLE KORVA_USER | BEGIN KORVA.SET_NLS_PARAMETERS; | "
                      "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); | handed out");
        } else {
            // The other thread tried on its own and was refused too; nothing was handed out.
            EXPECT_FALSE(eventos.contains("handed out")) << eventos.join(" | ").toStdString();
            EXPECT_FALSE(db.hasHandle());
        }
        // The opener refers to this round's mutex, list and thread, so it is taken away before
        // they go out of scope.
        db.setOpener({});
    }
    qunsetenv("ESTEIRA_CONFIG");
}

TEST_F(Module, EscapingErrorsReachTheErrorWindowOnceSynchronised) {
    DBSync(nullptr, host.get(), nullptr);
    // guarded() returns false for both errors, but only the first leaves a message. SilentAbort
    // adds none, which is why exactly one is expected below.
    EXPECT_FALSE(platform::guarded([] { throw sql::Error("ORA-00942: table or view does not exist"); }));
    EXPECT_FALSE(platform::guarded([] { throw platform::SilentAbort(); }));
    const auto messages = platform::recordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    // the plant's operator wording of the error, looked up on the host's connection
    EXPECT_EQ(messages[0].text, QString::fromUtf8("Tabela ou visão não encontrada no banco de dados! "
                                                  "Entre em contato com o suporte técnico."));
    // The operator gets the translated wording, while the window keeps the database's original
    // text for support.
    EXPECT_EQ(F_Erro->mensagemTecnica(), "ORA-00942: table or view does not exist");
}
