// esteira sim aplipack: the Aplipack controller of a line, a TCP server that sends each station
// connected to it one message per box, from a script or from the pre-labels of a plant database.
#include <QTimer>
#include <limits>
#include <stdexcept>

#include "CommandLine.h"
#include "Commands.h"
#include "PlantFile.h"
#include "simulators/SimAplipack.h"
#include "simulators/SimCaixasDaLinha.h"
#include "simulators/SimEndereco.h"
#include "simulators/SimLineOutput.h"
#include "simulators/SimLinhasDoScript.h"
#include "simulators/SimLoop.h"

namespace esteira {

using namespace simulators;

namespace {

const char* kUsage =
    "usage: esteira sim aplipack --tcp HOST:PORT (--script FILE | --boxes-from DB --line ID)\n"
    "                            [--interval MS] [--no-read N] [--fault MODE] [--split-pause MS]\n"
    "  --tcp HOST:PORT    address to listen on for stations; port 0 takes any free port\n"
    "  --script FILE      one message per line, sent as it stands (\"NO LEIDO\" too)\n"
    "  --boxes-from DB    the unused pre-labels of --line ID in the plant database DB, each with\n"
    "                     its product and the product's gross weight, one piece\n"
    "  --interval MS      one message every MS while a station is connected (1000)\n"
    "  --no-read N        every Nth message is \"NO LEIDO\" (N >= 2); it takes no box\n"
    "  --fault MODE       fail on purpose (repeatable, or a comma list):\n"
    "%1"
    "  --split-pause MS   the pause inside a split message (120)\n"
    "Prints \"listening on HOST:PORT\" first, then one line per connection and per message sent.\n"
    "Keeps listening after the last box; stops on SIGINT or SIGTERM.\n";

}  // namespace

// Options are checked in full before the source is read, and the source is read before the port is
// opened, so a failure in either leaves no station connected to a controller with nothing to send.
int runSimAplipack(const QStringList& args) {
    const CommandLine o(args, {CommandLine::valued("tcp", "HOST:PORT"), CommandLine::valued("script", "FILE"),
                               CommandLine::valued("boxes-from", "DB"), CommandLine::valued("line", "ID"),
                               CommandLine::valued("interval", "MS"), CommandLine::valued("no-read", "N"),
                               CommandLine::repeatable("fault", "MODE"), CommandLine::valued("split-pause", "MS"),
                               CommandLine::help()});
    if (o.has("help")) {
        // The usage text holds a "%1" where the list of fault modes goes. The list comes from
        // SimAplipack::faultNames(), the same table that parses --fault, so help and parser agree.
        // Another '%' digit in the text would be taken as a placeholder.
        simPrintLine(QString::fromLatin1(kUsage).arg(simFaultHelp(SimAplipack::faultNames())).trimmed());
        return 0;
    }
    if (!o.has("tcp")) throw UsageError{"missing --tcp HOST:PORT"};
    if (o.has("script") == o.has("boxes-from")) throw UsageError{"give one of --script FILE or --boxes-from DB"};
    if (o.has("boxes-from") != o.has("line")) throw UsageError{"--boxes-from DB goes with --line ID"};
    const SimEnderecoTcp tcp = simEnderecoTcp(o.text("tcp"), "--tcp");
    const QHostAddress host = simHostEscuta(tcp.host);
    // At most one day, 86400000 ms, which fits the int that setInterval() takes.
    const qint64 intervalo = o.integer("interval", 1000, 1, 24 * 3600 * 1000);
    const qint64 naoLido = o.integer("no-read", 0, 2, std::numeric_limits<int>::max());
    const qint64 linha = o.integer("line", 0, 1, std::numeric_limits<qint64>::max());
    // --fault may be repeated, so its values are read as a list. They are parsed here, where an
    // unknown mode can be refused before anything starts.
    const SimAplipack::Faults faults = simParseFaults(o.values("fault"), SimAplipack::faultNames());
    const int pausa = static_cast<int>(o.integer("split-pause", 120, 1, 60000));

    QStringList mensagens;
    try {
        if (o.has("script")) {
            // A script may be empty: the first tick with a station then reports "all 0 boxes
            // sent". The database source treats an empty list as an error instead.
            mensagens = simLinhasDoScript(o.text("script"));
        } else {
            const auto conexao = openPlantDatabase(o.text("boxes-from"));
            for (const SimCaixa& c : simCaixasDaLinha(*conexao, linha))
                mensagens << SimAplipack::mensagem(c.idAlfa, c.produto, 1, c.kg);
            if (mensagens.isEmpty())
                throw std::runtime_error(QStringLiteral("line %1 has no unused pre-labels").arg(linha).toStdString());
        }
    } catch (const std::exception& e) {
        simNote(QStringLiteral("esteira sim aplipack: ") + e.what());
        return 1;
    }

    SimLoop laco;
    SimAplipack controlador;
    // Faults and the split pause are set before iniciar(), so they are in force for the first
    // station that connects.
    controlador.setFaults(faults);
    controlador.setSplitPauseMs(pausa);
    quint16 porta = 0;
    try {
        porta = controlador.iniciar(host, tcp.porta);
    } catch (const std::exception& e) {
        simNote(QStringLiteral("esteira sim aplipack: ") + e.what());
        return 1;
    }
    simPrintLine("listening on " + enderecoTexto(host, porta));
    // Comes after the listening line, which the usage text promises as the first one printed.
    if (!faults.empty()) simNote("fault modes: " + simFaultList(faults, SimAplipack::faultNames()));
    QObject::connect(&controlador, &SimAplipack::evento, laco.context(), [](const QString& t) { simPrintLine(t); });

    // Index of the next box. The lambda changes it and enviadas by reference, which is sound
    // because both outlive the loop that runs the timer.
    qsizetype proxima = 0;
    qint64 enviadas = 0;
    QTimer relogio;
    relogio.setInterval(static_cast<int>(intervalo));
    QObject::connect(&relogio, &QTimer::timeout, laco.context(), [&] {
        // Boxes wait for a station instead of being lost.
        if (!controlador.conectado()) return;
        // Tested before the unread rule, so the run ends with the last box even if the next
        // message would have been NO LEIDO. With --no-read 2 and two boxes the messages are box 1,
        // NO LEIDO, box 2, and then the closing line.
        if (proxima >= mensagens.size()) {
            relogio.stop();
            simPrintLine(QStringLiteral("all %1 boxes sent").arg(mensagens.size()));
            return;
        }
        // Raised before the remainder is taken, so messages count from 1 and the first is a box
        // for any allowed N.
        ++enviadas;
        const QString texto =
            naoLido > 0 && enviadas % naoLido == 0 ? QStringLiteral("NO LEIDO") : mensagens[proxima++];
        controlador.enviar(texto);
        simPrintLine("sent " + texto);
    });
    // The first message goes out one full interval after this, at the earliest. Ticks without a
    // station send nothing and change no counter, so a late station still receives the list from
    // its start.
    relogio.start();

    const int codigo = laco.exec();
    simPrintLine(QStringLiteral("stopped, messages sent: %1").arg(enviadas));
    return codigo;
}

}  // namespace esteira
