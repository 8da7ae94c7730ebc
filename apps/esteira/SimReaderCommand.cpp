// esteira sim reader: a bar-code reader that sends 25-character reader codes on a serial line (a
// pseudo-terminal) or to the clients of a TCP port, one per line of its input or on a timer.
#include <QSocketNotifier>
#include <cerrno>
#include <limits>
#include <unistd.h>

#include "Commands.h"
#include "CommandLine.h"
#include "simulators/SimLineOutput.h"
#include "simulators/SimLineSession.h"
#include "simulators/SimReader.h"

namespace esteira {

using namespace simulators;

namespace {

const char* kReaderUsage =
    "usage: esteira sim reader (--pty PATH | --tcp HOST:PORT) [options]\n"
    "  --pty PATH          reader on a pseudo-terminal linked as PATH (e.g. DIR/COM2; a bare\n"
    "                      name such as COM2 goes to $ESTEIRA_SERIAL_DIR or /dev)\n"
    "  --tcp HOST:PORT     a TCP server sending to each client (port 0: any)\n"
    "  --start TEXT        sent before each code (none)  --stop TEXT  after it (\\r)\n"
    "                      escapes: \\r \\n \\t \\\\ \\xHH\n"
    "  --product N         product code (10101)          --first ID   first pre-label (100001)\n"
    "  --temperature C     (R)   --line-type C (1)       --pieces N   (1)\n"
    "  --interval MS       send a code every MS, the pre-label counting up from --first;\n"
    "                      after pre-label 9999999999 the reader ends with a message\n"
    "  --count N           stop after N codes\n"
    "  --fault MODE[,MODE] fail on purpose (repeatable):\n"
    "%1"
    "Without --interval each line of the input is a code: \"PRELABEL [PRODUCT [PIECES]]\", or any\n"
    "other text sent as it stands. The end of the input ends the reader.\n"
    "The defaults are the demo plant's reader (workstation ESTEIRA-DEMO, COM2, codes ended by CR).\n";

// The range check makes the cast to char lossless and keeps the field at one byte, which the fixed
// positions of the code depend on. The name goes into the error message as given.
char fieldCharacter(const CommandLine& o, const QString& name, char fallback) {
    const QChar c = o.character(name, QChar(fallback));
    if (c.unicode() < 32 || c.unicode() > 126) throw UsageError{name + " wants a printable ASCII character"};
    return static_cast<char>(c.unicode());
}

// Lines of the standard input as they arrive; `ended` once it closes.
class InputLines : public QObject {
public:
    // The notifier watches standard input from the event loop, so waiting for a line does not
    // block the sending side. The callbacks are called from readSome, on the thread that runs the
    // loop.
    InputLines(std::function<void(const QString&)> line, std::function<void()> ended)
        : line_(std::move(line)), ended_(std::move(ended)), notifier_(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, &InputLines::readSome);
    }

private:
    void readSome() {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // An interrupted read, or one with nothing ready, is not the end of the input; the
        // notifier stays on and fires again when there is data.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        // Zero is the end of the input and a negative value a real error; both end it. The
        // notifier is switched off first, because a closed input stays readable and would fire
        // without pause. A last line without a newline is still delivered, before ended_ is
        // called.
        if (n <= 0) {
            notifier_.setEnabled(false);
            if (!pending_.isEmpty()) line_(QString::fromUtf8(pending_));
            pending_.clear();
            ended_();
            return;
        }
        pending_.append(buf, static_cast<qsizetype>(n));
        qsizetype nl;
        // One read may hold several lines or part of one, so the unfinished rest waits in
        // pending_: after "100001\n1000" the first line is delivered and "1000" is kept. Decoding
        // whole lines also keeps a UTF-8 character split between two reads intact.
        while ((nl = pending_.indexOf('\n')) >= 0) {
            QByteArray l = pending_.left(nl);
            pending_.remove(0, nl + 1);
            // Input with CR LF line ends would otherwise carry the CR into the text that is sent.
            if (l.endsWith('\r')) l.chop(1);
            line_(QString::fromUtf8(l));
        }
    }

    std::function<void(const QString&)> line_;
    std::function<void()> ended_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};

}  // namespace

// Checks the options, opens the link and then feeds the reader from one of two sources, a timer or
// standard input. The exit code is that of the session.
int runSimReader(const QStringList& args) {
    const CommandLine o(args, {CommandLine::valued("pty", "PATH"), CommandLine::valued("tcp", "HOST:PORT"),
                               CommandLine::valued("start", "TEXT"), CommandLine::valued("stop", "TEXT"),
                               CommandLine::valued("product", "N"), CommandLine::valued("first", "ID"),
                               CommandLine::valued("temperature", "C"), CommandLine::valued("line-type", "C"),
                               CommandLine::valued("pieces", "N"), CommandLine::valued("interval", "MS"),
                               CommandLine::valued("count", "N"), CommandLine::repeatable("fault", "MODE"),
                               CommandLine::help()});
    if (o.has("--help")) {
        simPrintLine(QString::fromLatin1(kReaderUsage).arg(simFaultHelp(SimReader::faultNames())).trimmed());
        return 0;
    }
    // Equality catches both wrong cases, neither option given and both given.
    if (o.has("--pty") == o.has("--tcp")) throw UsageError{"give one of --pty PATH or --tcp HOST:PORT"};
    const QByteArray start = simUnescape(o.text("--start"));
    // The default is a backslash and an r, not a CR character, because it passes through the same
    // unescaping as text typed by the user.
    const QByteArray stop = simUnescape(o.text("--stop", "\\r"));
    SimReaderFields fields;
    // The limits here and for --pieces match the 9 and 2 digits those fields have in the code, so
    // simReaderCode has nothing to cut.
    fields.product = o.integer("--product", fields.product, 0, 999999999);
    fields.preLabel = o.integer("--first", fields.preLabel, 0, SimReader::kLastPreLabel);
    fields.temperature = fieldCharacter(o, "--temperature", fields.temperature);
    fields.lineType = fieldCharacter(o, "--line-type", fields.lineType);
    fields.pieces = static_cast<int>(o.integer("--pieces", fields.pieces, 0, 99));
    // 0 is below the accepted minimum, so it can only mean that --interval was not given; it
    // selects standard input further down.
    const qint64 interval = o.integer("--interval", 0, 1, 24 * 3600 * 1000);
    const qint64 count = o.integer("--count", 0, 1, std::numeric_limits<qint64>::max());

    SimReader::Settings settings;
    settings.start = start;
    settings.stop = stop;
    settings.fields = fields;
    settings.count = count;
    settings.faults = simParseFaults(o.values("fault"), SimReader::faultNames());
    if (!settings.faults.empty()) simNote("fault modes: " + simFaultList(settings.faults, SimReader::faultNames()));

    // The session owns the order of things here: the reader uses its link, so the session is
    // declared first and destroyed last.
    SimLineSession session(o.has("--tcp") ? openSimLineTcp(o.text("--tcp")) : openSimLinePty(o.text("--pty")));
    SimReader reader(session.link(), settings);
    const auto finish = [&session] { session.finish(); };
    // Both ways of ending, the reader finishing by itself and the input closing, go through the
    // same finish. Naming a context object drops the connection if that object is destroyed.
    QObject::connect(&reader, &SimReader::finished, session.context(), finish);
    // Stays null in interval mode, so standard input is not read and its closing cannot end the
    // reader. Declared after the reader because its callback holds a reference to it.
    std::unique_ptr<InputLines> input;
    if (interval > 0)
        reader.startInterval(static_cast<int>(interval));
    else
        input = std::make_unique<InputLines>([&](const QString& line) { reader.sendLine(line); }, finish);
    return session.exec();
}

}  // namespace esteira
