// esteira sim scale: a scale that keeps sending positional weight frames on a serial line (a
// pseudo-terminal) or to every client of a TCP port.
#include <limits>

#include "Commands.h"
#include "CommandLine.h"
#include "simulators/SimLineOutput.h"
#include "simulators/SimLineSession.h"
#include "simulators/SimScale.h"

namespace esteira {

using namespace simulators;

namespace {

// The %1 is replaced with the fault list from SimScale::faultNames() before printing.
const char* kScaleUsage =
    "usage: esteira sim scale (--pty PATH | --tcp HOST:PORT) [options]\n"
    "  --pty PATH           serial scale on a pseudo-terminal linked as PATH (e.g. DIR/COM3;\n"
    "                       a bare name such as COM3 goes to $ESTEIRA_SERIAL_DIR or /dev)\n"
    "  --tcp HOST:PORT      network scale: a TCP server sending to each client (port 0: any)\n"
    "  --weight KG          steady weight (21.5)         --unstable   steady weight never settles\n"
    "  --script FILE        steps \"WEIGHT [FRAMES] [s|u]\", one a line; ends after the last\n"
    "  --loop               repeat the script            --count N    stop after N frames\n"
    "  --rate FPS           frames per second (10)\n"
    "  --pattern TEXT       fixed characters of a frame (ST,0000000kg)\n"
    "  --position P         1-based start of the weight (4)  --length L  its length (7)\n"
    "  --decimals D         implied decimal places (3)\n"
    "  --stability-position P  stability character's place, 0 for none (1)\n"
    "  --stable-char C      (S)                          --unstable-char C (U)\n"
    "  --start CODE         character code before each frame (pty 0 = none, tcp 2 = STX)\n"
    "  --end CODE           character code after each frame (pty 13 = CR, tcp 0 = none)\n"
    "  --damage N           spoil every Nth frame        --damage-kinds a,b,...\n"
    "                       (truncated, doubled, letters, negative, binary, oversized,\n"
    "                       dropped)\n"
    "  --fault MODE[,MODE]  fail on purpose (repeatable):\n"
    "%1"
    "The defaults are the demo plant's scales: \"ST,0021500kg\" + CR on a serial line, STX +\n"
    "\"ST,0021500kg\" on TCP (workstation ESTEIRA-DEMO-REDE uses 127.0.0.1:9401).\n";

// Code 0 gives an empty array rather than a NUL byte, which is how a frame goes without a start or
// end character; 13 gives the single byte CR.
QByteArray characterCode(const CommandLine& o, const QString& name, int fallback) {
    const qint64 code = o.integer(name, fallback, 0, 255);
    return code == 0 ? QByteArray() : QByteArray(1, static_cast<char>(code));
}

// Limiting the mark to printable ASCII makes the cast to char lossless, so the mark fills exactly
// one position of the frame.
char mark(const CommandLine& o, const QString& name, char fallback) {
    const QChar c = o.character(name, QChar(fallback));
    if (c.unicode() < 32 || c.unicode() > 126) throw UsageError{name + " wants a printable ASCII character"};
    return static_cast<char>(c.unicode());
}

// Without --damage-kinds the result holds every known kind. A given list keeps its order and its
// repeats, spaces around a name are ignored, and one unknown name rejects the whole list.
std::vector<SimDamage> damageKinds(const CommandLine& o) {
    std::vector<SimDamage> kinds;
    const QStringList names = o.has("--damage-kinds") ? o.text("--damage-kinds").split(u',') : simDamageNames();
    for (const QString& n : names) {
        const auto d = simDamageFromName(n.trimmed());
        if (!d) throw UsageError{"unknown damage \"" + n + "\"; known: " + simDamageNames().join(", ")};
        kinds.push_back(*d);
    }
    return kinds;
}

}  // namespace

// Builds and checks the frame format first, then the weights, and opens the link last, so a wrong
// option is refused before a port or pseudo-terminal is opened. The exit code is that of the
// session.
int runSimScale(const QStringList& args) {
    const CommandLine o(args, {CommandLine::valued("pty", "PATH"), CommandLine::valued("tcp", "HOST:PORT"),
                               CommandLine::valued("weight", "KG"), CommandLine::valued("script", "FILE"),
                               CommandLine::valued("count", "N"), CommandLine::valued("rate", "FPS"),
                               CommandLine::valued("pattern", "TEXT"), CommandLine::valued("position", "P"),
                               CommandLine::valued("length", "L"), CommandLine::valued("decimals", "D"),
                               CommandLine::valued("stability-position", "P"), CommandLine::valued("stable-char", "C"),
                               CommandLine::valued("unstable-char", "C"), CommandLine::valued("start", "CODE"),
                               CommandLine::valued("end", "CODE"), CommandLine::valued("damage", "N"),
                               CommandLine::valued("damage-kinds", "LIST"), CommandLine::repeatable("fault", "MODE"),
                               CommandLine::help(),
                               CommandLine::flag({"loop"}), CommandLine::flag({"unstable"})});
    if (o.has("--help")) {
        simPrintLine(QString::fromLatin1(kScaleUsage).arg(simFaultHelp(SimScale::faultNames())).trimmed());
        return 0;
    }
    if (o.has("--pty") == o.has("--tcp")) throw UsageError{"give one of --pty PATH or --tcp HOST:PORT"};
    const bool tcp = o.has("--tcp");

    SimScaleFormat format;
    // Converted to Latin-1 so that one character is one byte and the positions below count both
    // alike.
    format.pattern = o.text("--pattern", QString::fromLatin1(format.pattern)).toLatin1();
    // Positions count from 1. In the default ST,0000000kg, position 4 with length 7 covers the
    // seven zeros, characters 4 to 10.
    format.weightPosition = static_cast<int>(o.integer("--position", format.weightPosition, 1, 999));
    format.weightLength = static_cast<int>(o.integer("--length", format.weightLength, 1, 999));
    format.decimals = static_cast<int>(o.integer("--decimals", format.decimals, 0, 9));
    // Unlike the weight, this position may be 0, which means the frame has no stability character;
    // 1 is the S of the default pattern.
    format.stabilityPosition =
        static_cast<int>(o.integer("--stability-position", format.stabilityPosition, 0, 999));
    format.stableMark = mark(o, "--stable-char", format.stableMark);
    format.unstableMark = mark(o, "--unstable-char", format.unstableMark);
    // The transport decides the defaults: a serial line has no start code and ends with CR (13),
    // TCP starts with STX (2) and has no end code. An explicit option overrides either one.
    format.start = characterCode(o, "--start", tcp ? 2 : 0);
    format.end = characterCode(o, "--end", tcp ? 0 : 13);
    // Run once all the fields are filled, because it judges the format as a whole; an empty answer
    // means it is usable.
    if (const QString problem = simScaleFormatProblem(format); !problem.isEmpty()) throw UsageError{problem};

    // The steps of a script bring their own weight and stability, so the steady options would have
    // nothing to apply to.
    if (o.has("--script") && (o.has("--weight") || o.has("--unstable")))
        throw UsageError{"--script and a steady --weight exclude each other"};
    std::vector<SimScaleStep> steps;
    if (o.has("--script")) {
        steps = readSimScaleScript(o.text("--script"));
    } else {
        // A steady weight is a script of one step, so both modes share the code below. It counts
        // as stable unless --unstable is given.
        steps.push_back({o.number("--weight", 21.5, -1e12, 1e12), 1, !o.has("--unstable")});
    }
    // Script steps are checked too, so a weight that is too wide is reported at the start and not
    // halfway through a run. With three implied decimals 21.5 becomes 21500 and fills seven
    // characters as 0021500.
    for (const SimScaleStep& s : steps)
        if (!simWeightFits(format, s.kg))
            throw UsageError{QStringLiteral("the weight %1 does not fit a field of %2 characters with %3 decimals")
                                 .arg(s.kg).arg(format.weightLength).arg(format.decimals)};
    SimScale::Settings settings;
    settings.format = format;
    settings.steps = steps;
    // A steady weight always loops, since its single step would otherwise be over at once; a
    // script repeats only on request.
    settings.loop = o.has("--loop") || !o.has("--script");
    settings.count = o.integer("--count", 0, 0, std::numeric_limits<qint64>::max());
    // The lower limit stays above zero so that the time between frames is finite: 0.01 is one
    // frame in 100 seconds, 1000 is one each millisecond.
    settings.rate = o.number("--rate", 10, 0.01, 1000);
    settings.damageEvery = o.integer("--damage", 0, 0, 1000000);
    settings.damageKinds = damageKinds(o);
    settings.faults = simParseFaults(o.values("fault"), SimScale::faultNames());
    // --damage implies the matching fault mode. It is added after the parsed modes are assigned,
    // because that assignment would overwrite it.
    if (settings.damageEvery > 0) settings.faults.add(SimScale::Fault::Damaged);

    // Declared before the scale, which uses its link, so that the link outlives it.
    SimLineSession session(tcp ? openSimLineTcp(o.text("--tcp")) : openSimLinePty(o.text("--pty")));
    SimScale scale(session.link(), settings);
    // Connected before start, so that a run that finishes early still ends the session.
    QObject::connect(&scale, &SimScale::finished, session.context(), [&session] { session.finish(); });
    scale.start();
    return session.exec();
}

}  // namespace esteira
