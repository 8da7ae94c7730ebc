#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>

#include "support/ModalDriver.h"
#include "dialogs/TF_MensagemPadrao.h"
#include "host/ModuleExports.h"
#include "platform/MessageService.h"

namespace {

// Label jobs' messages use the module's standard message window while it is loaded, and the
// platform's plain box once it is released.
TEST(StandardMessage, TheModuleShowsItsOwnWindowUntilLibExit) {
    InteractiveScope interactive;
    QStringList windows;
    ModalDriver driver([&](QDialog* d) {
        if (auto* w = qobject_cast<dialogs::TF_MensagemPadrao*>(d))
            windows << "TF_MensagemPadrao:" + w->lblMsg->text();
        else if (qobject_cast<QMessageBox*>(d))
            windows << "QMessageBox";
        d->accept();
    });
    host::ensureLoaded();
    platform::showStandardMessage("  Etiqueta sem layout  ", 16, false);
    LibExit();
    platform::showStandardMessage("Etiqueta sem layout", 16, false);
    EXPECT_EQ(windows, (QStringList{"TF_MensagemPadrao:Etiqueta sem layout", "QMessageBox"}));
}

}  // namespace
