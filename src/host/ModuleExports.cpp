// The module's outer shell: global objects at load, the three exports, release at exit.
#include "host/ModuleExports.h"

#include <QApplication>

#include "database/Korva.h"
#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/TF_PesquisaGlobal2.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "dialogs/TF_Erro.h"
#include "dialogs/TF_MensagemPadrao.h"
#include "host/TDataModule_Library.h"
#include "host/TraducaoQt.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/MessageService.h"
#include "sql/Connection.h"
#include "station/TF_ProducaoAutomatizada.h"

using database::DataHoraServidor;
using dialogs::ExibirMensagemPadrao;
using dialogs::F_Erro;
using dialogs::F_PesquisaGlobal;
using dialogs::F_PesquisaGlobal2;
using dialogs::F_PesquisaGlobal5;
using dialogs::F_PesquisaGlobal5Report;
using dialogs::TF_Erro;
using dialogs::TF_PesquisaGlobal;
using dialogs::TF_PesquisaGlobal2;
using dialogs::TF_PesquisaGlobal5;
using dialogs::TF_PesquisaGlobal5Report;
using station::F_ProducaoAutomatizada;
using station::TF_ProducaoAutomatizada;

namespace host {
namespace {

bool loaded = false;

template <typename T>
void release(T*& global) {
    T* object = global;
    global = nullptr;
    delete object;
}

// The clock check of the modal opening: more than three hours apart refuses the station.
bool clocksAgree() {
    const double server = DataHoraServidor().days();
    const double local = platform::DateTime::now().days();
    return !(server - 0.125 > local || server + 0.125 < local);
}

}  // namespace

void ensureLoaded() {
    if (loaded || !QApplication::instance()) return;
    loaded = true;
    F_PesquisaGlobal = new TF_PesquisaGlobal;
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    F_Erro = new TF_Erro;
    DataModule_Library = new TDataModule_Library;
    // Label jobs reach their operator through the standard message window.
    platform::setStandardMessageHandler(ExibirMensagemPadrao);
    platform::setShortDateFormat("dd/mm/yyyy");
    InstalarTraducaoQt(TDataModule_Library::Portuguese);
}

namespace {
// Loading the library creates the global objects when the host already has its application.
struct LoadTime {
    LoadTime() { ensureLoaded(); }
} loadTime;
}  // namespace

}  // namespace host

extern "C" void DBSync(void*, void* handle, void*) {
    host::ensureLoaded();
    platform::setExceptionHandler([](std::exception_ptr e) {
        if (F_Erro) F_Erro->Translate(e);
    });
    sql::Database& db = host::DataModule_Library->Database1();
    auto* connection = static_cast<sql::Connection*>(handle);
    std::shared_ptr<sql::Connection> adopted = connection ? connection->shared_from_this() : nullptr;
    db.adopt(nullptr);
    db.adopt(adopted);
    const QString params = host::DataModule_Library->LerParametrosSessao();
    db.adopt(nullptr);
    db.setParams(params.split('\n', Qt::SkipEmptyParts));
    db.adopt(adopted);
    bool ok = false;
    const int language = db.param("LANGUAGE").trimmed().toInt(&ok);
    host::DataModule_Library->setLanguage(ok && language >= 1 && language <= 3 ? language
                                                                          : host::TDataModule_Library::Portuguese);
    host::InstalarTraducaoQt(host::DataModule_Library->language());
}

extern "C" void Ex_F_ProducaoAutomatizada(void*, int modal) {
    host::ensureLoaded();
    F_ProducaoAutomatizada = new TF_ProducaoAutomatizada;
    TF_ProducaoAutomatizada* window = F_ProducaoAutomatizada;
    // Nobody sees an unattended station's window, so it paints nothing: painting is what starts
    // the toolkit's worker threads, whose own exit can outlive the process's shutdown.
    if (!platform::isInteractive()) window->setUpdatesEnabled(false);
    if ((modal & 0xFF) == 0) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return;
    }
    std::unique_ptr<TF_ProducaoAutomatizada> owner(window);
    if (!host::clocksAgree()) {
        platform::showWarning("Data/hora do servidor é muito diferente do computador local.");
        return;
    }
    window->exec();
}

extern "C" void LibExit() {
    host::release(F_PesquisaGlobal);
    host::release(F_PesquisaGlobal2);
    host::release(F_PesquisaGlobal5);
    host::release(F_PesquisaGlobal5Report);
    host::release(F_Erro);
    host::release(host::DataModule_Library);
    platform::setExceptionHandler({});
    platform::setStandardMessageHandler({});
    host::RemoverTraducaoQt();
    host::loaded = false;
}
