// Every test program runs with a QApplication (offscreen) so that main-thread helpers and
// widgets work the way they do in the station.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Qt comes from the system, built without ThreadSanitizer: its GUI thread pool (parallel span
// fills while painting widgets) synchronises in code the tool cannot see. Accesses made inside
// such libraries are not checked; everything built here still is.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; a test run must not depend on the login session.
    QTemporaryDir runtime(QDir::tempPath() + "/esteira-test-runtime-XXXXXX");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
