#pragma once
#include <QDate>
#include <QStringList>

namespace esteira {

// Each sub-command takes its own arguments (after the sub-command's name) and returns the
// process exit code. Errors go to stderr with a clear message.
int runDbCommand(const QStringList& args);
int runHostCommand(const QStringList& args);
int runDemoCommand(const QStringList& args);
int runSimCommand(const QStringList& args);     // dispatches to the simulators below
int runDialogCommand(const QStringList& args);
int runLabelCommand(const QStringList& args);  // esteira label render: ZPL into images

// The host's options: esteira run [--db FILE] [--modal 0|1] [--seconds S] [--module PATH], which
// esteira demo takes too.
struct HostOptions {
    QString db;      // the demo database when not given
    QString module;  // empty: $ESTEIRA_MODULE, else beside the program in the build tree
    int modal = 1;
    double seconds = -1;  // close the station (headless: stop it) after this long; negative: never
    bool help = false;    // --help: print the usage and do nothing else
    int line = -1;        // --line ID: the production line to select; -1: the window's first
    QDate date;           // --date dd/mm/yyyy: the production date; null: the window's
    bool start = false;   // --start: press "Iniciar" once the window is open
    bool headless = false;  // --headless: offscreen, stop after --boxes or --seconds, print a summary
    int boxes = -1;       // --boxes N
    QString log;          // --log FILE: the station log at the end of a headless run
    bool faults = false;  // demo: mix failing boxes into the simulated ones
    QString demoLine;  // demo: the conveyor kind whose line is simulated ("serial" ...); empty: none
    QStringList simFaults;  // demo: fault modes of the line's simulators, on for one box in four
    QString readingsLog;    // demo: append each reading the line sends to this file
    double linger = 0;      // demo, headless: seconds the station keeps waiting after its last box
    int rereadMs = 2500;    // demo with simulated faults: a box left unanswered this long is read again
};
HostOptions parseHostOptions(const QStringList& args);
int runHost(const HostOptions& options);

// Simulators of the line devices: real peers on a pseudo-terminal or a TCP port.
int runSimScale(const QStringList& args);
int runSimReader(const QStringList& args);
int runSimPrinter(const QStringList& args);
int runSimPlc(const QStringList& args);  // the PLC of an Asuan line: a Modbus TCP server
int runSimAplipack(const QStringList& args);   // the Aplipack controller: a TCP server
int runSimTorfresma(const QStringList& args);  // the Torfresma controller: a TCP client

// $ESTEIRA_DEMO_DB, else esteira/demo.db in the user's data folder.
QString defaultDemoDatabase();

// Thrown for a command line that cannot be understood; main prints it with the usage.
struct UsageError {
    QString message;
};

}  // namespace esteira
