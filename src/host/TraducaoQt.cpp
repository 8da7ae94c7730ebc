/*
 * Keeps at most one Qt translator installed for the process. Installing first removes the previous
 * one, so an early return leaves Qt's built-in texts in use.
 */
#include "host/TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "host/TDataModule_Library.h"

namespace host {

namespace {

std::unique_ptr<QTranslator>& instalada() {
    static std::unique_ptr<QTranslator> t;
    return t;
}

}  // namespace

void RemoverTraducaoQt() {
    // removeTranslator needs a living application object; without one, the translator is just
    // destroyed.
    if (instalada() && QCoreApplication::instance()) QCoreApplication::removeTranslator(instalada().get());
    instalada().reset();
}

void InstalarTraducaoQt(int language) {
    RemoverTraducaoQt();
    QLocale local;
    if (language == TDataModule_Library::Portuguese)
        local = QLocale(QLocale::Portuguese, QLocale::Brazil);
    else if (language == TDataModule_Library::Spanish)
        local = QLocale(QLocale::Spanish);
    else
        return;
    auto t = std::make_unique<QTranslator>();
    if (!t->load(local, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's translation for %s not found; its own texts stay in English", qPrintable(local.name()));
        return;
    }
    // Qt keeps a plain pointer, so ownership moves to the static holder; otherwise the translator
    // would be destroyed on return.
    QCoreApplication::installTranslator(t.get());
    instalada() = std::move(t);
}

}  // namespace host
