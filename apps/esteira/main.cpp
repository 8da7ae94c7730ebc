// esteira: the host that loads the station module, the embedded plant database tool, the line device
// simulators and the shared dialogs on their own, as sub-commands of one program.
#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "CommandLine.h"
#include "Commands.h"
#include "sql/Error.h"

namespace esteira {
namespace {

const char* kUsage =
    "usage: esteira COMMAND ...   (esteira COMMAND --help tells more)\n"
    "  esteira db init FILE [--demo] [--force]\n"
    "  esteira db query FILE \"SQL\" [name[:type]=value ...]\n"
    "  esteira run [--db FILE] [--line ID] [--date D] [--start] [--headless] [--boxes N|--seconds S]\n"
    "  esteira demo [--start] [--faults] [--headless --boxes N] [--db FILE]\n"
    "  esteira sim scale|reader|printer [options]   (esteira sim KIND --help)\n"
    "  esteira dialog error-table|search [options]  (esteira dialog KIND --help)\n"
    "  esteira label render FILE.zpl --png OUT [--dpmm 8|12|24]\n"
    "  esteira --version\n"
    "Exit codes: 0 done, 1 the database, module or device failed, 2 a command line not understood.\n";

#ifndef ESTEIRA_VERSION
#define ESTEIRA_VERSION "0.0.0"
#endif

// A request for help anywhere in a command's options: it needs no window system.
bool asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

bool hasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == wanted) return true;
    return false;
}

}  // namespace

int run(int argc, char** argv) {
    // The host part needs the application object before the module is loaded; the database
    // tool runs without a display.
    const QByteArray first = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool host = (first == "run" || first == "demo" || first == "dialog") && !asksForHelp(argc, argv);
    bool headless = false;
    for (int i = 1; i < argc; ++i) headless = headless || QByteArray(argv[i]) == "--headless";
    if (host && headless) {
        // Unattended: no window on any display, modal messages answered and logged.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("ESTEIRA_NONINTERACTIVE", "1");
    }
    if (host && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Without a display the window system would abort the program: run offscreen instead.
        std::fputs("esteira: no display, running offscreen\n", stderr);
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Drawing labels needs fonts, and so the GUI application, but never a display.
    const QByteArray second = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const bool drawsLabels = (first == "label" || (first == "sim" && second == "printer" && (hasArgument(argc, argv, "--png") || hasArgument(argc, argv, "-png")))) &&
                             !asksForHelp(argc, argv);
    if (drawsLabels && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (host)
        app = std::make_unique<QApplication>(argc, argv);
    else if (drawsLabels)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QTextStream err(stderr);
    try {
        // Options before the command are the program's own; the rest belongs to the command.
        const CommandLine line(app->arguments().mid(1), {CommandLine::help(), CommandLine::flag({"version"})},
                               CommandLine::Arguments::OptionsFirst);
        if (line.has("help")) {
            QTextStream(stdout) << kUsage;
            return 0;
        }
        if (line.has("version")) {
            QTextStream(stdout) << "esteira " << ESTEIRA_VERSION << "\n";
            return 0;
        }
        QStringList args = line.arguments();
        if (args.isEmpty()) throw UsageError{"missing command"};
        const QString command = args.takeFirst();
        if (command == "db") return runDbCommand(args);
        if (command == "run") return runHostCommand(args);
        if (command == "demo") return runDemoCommand(args);
        if (command == "sim") return runSimCommand(args);
        if (command == "dialog") return runDialogCommand(args);
        if (command == "label") return runLabelCommand(args);
        throw UsageError{"unknown command \"" + command + "\""};
    } catch (const UsageError& e) {
        err << "esteira: " << e.message << "\n" << kUsage;
        return 2;
    } catch (const sql::Error& e) {
        err << "esteira: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "esteira: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace esteira

int main(int argc, char** argv) { return esteira::run(argc, argv); }
