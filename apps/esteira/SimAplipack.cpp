// esteira sim aplipack: the Aplipack controller of a line, a TCP server that sends each station
// connected to it one message per box, from a script or from the pre-labels of a plant database.
#include "SimAplipack.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <limits>
#include <stdexcept>

#include "CommandLine.h"
#include "Commands.h"
#include "PlantFile.h"
#include "SimEndereco.h"
#include "SimImpressora.h"
#include "SimLineOutput.h"
#include "SimLineSession.h"
#include "platform/AnsiCodec.h"
#include "sql/Connection.h"

namespace esteira {

SimAplipack::SimAplipack(QObject* parent) : QObject(parent) {
    connect(&servidor_, &QTcpServer::newConnection, this, &SimAplipack::aceitar);
}

// Each socket is disconnected from this object before abort(), which can emit disconnected() at
// once. The handler in aceitar() would otherwise remove entries from estacoes_ while this loop
// walks it.
SimAplipack::~SimAplipack() {
    servidor_.close();
    for (QTcpSocket* s : estacoes_) {
        s->disconnect(this);
        s->abort();
    }
}

// Returns the port really bound, which differs from the requested one when that is 0.
quint16 SimAplipack::iniciar(const QHostAddress& host, quint16 porta) {
    if (!servidor_.listen(host, porta))
        throw std::runtime_error(
            ("cannot listen on " + enderecoTexto(host, porta) + ": " + servidor_.errorString()).toStdString());
    return servidor_.serverPort();
}

void SimAplipack::aceitar() {
    // Drains the queue, since several stations may be pending by the time the signal is handled.
    while (QTcpSocket* s = servidor_.nextPendingConnection()) {
        // The server owns the sockets it hands out; from here they belong to this object.
        s->setParent(this);
        const QString origem = enderecoTexto(s->peerAddress(), s->peerPort());
        // The station sends nothing this controller reads; whatever comes is dropped.
        connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
        connect(s, &QTcpSocket::disconnected, this, [this, s, origem] {
            // A socket that was not listed gets no disconnect line, and its deletion is left to
            // the state check below. deleteLater() is used because this runs inside the socket's
            // own signal.
            if (!estacoes_.removeOne(s)) return;
            s->deleteLater();
            emit evento("station disconnected " + origem);
        });
        // A station can be gone before it is accepted. It is then dropped unlisted, so no event
        // mentions it.
        if (s->state() != QAbstractSocket::ConnectedState) {
            s->deleteLater();
            continue;
        }
        // Listed before the signals go out, so a slot that asks conectado() or calls enviar()
        // already finds the station.
        estacoes_ << s;
        emit evento("station connected from " + origem);
        emit conectou();
    }
}

void SimAplipack::enviar(const QString& mensagem) {
    // The line end is added here, so callers pass the message without one. It is encoded once and
    // the same bytes go to each station; write() only queues them, and the event loop sends them.
    const QByteArray dados = platform::toAnsi(mensagem + "\r\n");
    for (QTcpSocket* s : estacoes_) s->write(dados);
}

// For id "A000123", product 4567, 1 piece and 21.5 kg the result is "01A000123;004567001;21.50";
// 7.5 kg is written "07.50". The widths are minimums: a product above 999999 or more than 99
// pieces lengthens its field instead of being cut.
QString SimAplipack::mensagem(const QString& idAlfa, qint64 produto, int pecas, double kg) {
    return "01" + idAlfa + ";" + QStringLiteral("%1").arg(produto, 6, 10, QChar('0')) + "0" +
           QStringLiteral("%1").arg(pecas, 2, 10, QChar('0')) + ";" +
           QStringLiteral("%1").arg(kg, 5, 'f', 2, QChar('0'));
}

// A pre-label counts as unused while it has no net weight and no row in producao_automatica. The
// inner join leaves out pre-labels whose product is missing. Nothing is marked as used here, so a
// second call returns the same boxes until the station records them.
std::vector<SimCaixa> simCaixasDaLinha(sql::Connection& conexao, qint64 linha) {
    const sql::ResultSet rs = conexao.execute(QStringLiteral(
        "select pe.id_pre_etiqueta, pe.id_alfa, p.codigo_produto, p.peso_bruto "
        "  from korva_pcp.pre_etiqueta pe "
        "  join korva_ven.produto p on p.sequencial_produto = pe.sequencial_produto "
        " where pe.id_linha_producao = :linha and pe.peso_liquido is null "
        "   and not exists (select 1 from korva_pcp.producao_automatica pa "
        "                    where pa.id_pre_etiqueta = pe.id_pre_etiqueta) "
        " order by pe.id_pre_etiqueta"),
        {{QStringLiteral("linha"), static_cast<std::int64_t>(linha)}});
    std::vector<SimCaixa> caixas;
    caixas.reserve(rs.rows.size());
    // Columns are read by position, so this line and the select list must change together.
    for (const auto& r : rs.rows) caixas.push_back({r[0].toInt(), r[1].toString(), r[2].toInt(), r[3].toDouble()});
    return caixas;
}

QStringList simLinhasDoScript(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + arquivo + ": " + f.errorString()).toStdString());
    QStringList linhas;
    // Splitting at '\n' leaves the '\r' of CR LF files, which is cut so that enviar() does not
    // send it twice. trimmed() serves only to detect blank lines; a kept line goes out with its
    // own spaces. The empty piece after a final newline is dropped the same way.
    for (QString l : QString::fromUtf8(f.readAll()).split('\n')) {
        if (l.endsWith('\r')) l.chop(1);
        if (!l.trimmed().isEmpty()) linhas << l;
    }
    return linhas;
}

namespace {

const char* kUsage =
    "usage: esteira sim aplipack --tcp HOST:PORT (--script FILE | --boxes-from DB --line ID)\n"
    "                            [--interval MS] [--no-read N]\n"
    "  --tcp HOST:PORT    address to listen on for stations; port 0 takes any free port\n"
    "  --script FILE      one message per line, sent as it stands (\"NO LEIDO\" too)\n"
    "  --boxes-from DB    the unused pre-labels of --line ID in the plant database DB, each with\n"
    "                     its product and the product's gross weight, one piece\n"
    "  --interval MS      one message every MS while a station is connected (1000)\n"
    "  --no-read N        every Nth message is \"NO LEIDO\" (N >= 2); it takes no box\n"
    "Prints \"listening on HOST:PORT\" first, then one line per connection and per message sent.\n"
    "Keeps listening after the last box; stops on SIGINT or SIGTERM.\n";

}  // namespace

// Checks the command line, builds the whole list of messages, starts listening, and then lets a
// timer send them one at a time. Bad options throw UsageError, while an unreadable source or a
// port that cannot be bound returns 1.
int runSimAplipack(const QStringList& args) {
    const CommandLine o(args, {CommandLine::valued("tcp", "HOST:PORT"), CommandLine::valued("script", "FILE"),
                               CommandLine::valued("boxes-from", "DB"), CommandLine::valued("line", "ID"),
                               CommandLine::valued("interval", "MS"), CommandLine::valued("no-read", "N"),
                               CommandLine::help()});
    if (o.has("help")) {
        simPrintLine(QString::fromLatin1(kUsage).trimmed());
        return 0;
    }
    if (!o.has("tcp")) throw UsageError{"missing --tcp HOST:PORT"};
    // Equal answers mean both or neither were given, so one test refuses both mistakes. The next
    // line uses the opposite test for two options that must come together.
    if (o.has("script") == o.has("boxes-from")) throw UsageError{"give one of --script FILE or --boxes-from DB"};
    if (o.has("boxes-from") != o.has("line")) throw UsageError{"--boxes-from DB goes with --line ID"};
    const SimEnderecoTcp tcp = simEnderecoTcp(o.text("tcp"), "--tcp");
    const QHostAddress host = simHostEscuta(tcp.host);
    const qint64 intervalo = o.integer("interval", 1000, 1, 24 * 3600 * 1000);
    // 0, the value without the option, turns unread messages off. The minimum is 2 because with 1
    // no box would ever be sent.
    const qint64 naoLido = o.integer("no-read", 0, 2, std::numeric_limits<int>::max());
    const qint64 linha = o.integer("line", 0, 1, std::numeric_limits<qint64>::max());

    QStringList mensagens;
    try {
        if (o.has("script")) {
            mensagens = simLinhasDoScript(o.text("script"));
        } else {
            // The connection lives only in this block, so the database is not held while the
            // simulator serves stations.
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
    quint16 porta = 0;
    try {
        porta = controlador.iniciar(host, tcp.porta);
    } catch (const std::exception& e) {
        simNote(QStringLiteral("esteira sim aplipack: ") + e.what());
        return 1;
    }
    // Printed after the bind succeeded and with the real port, so a program that reads this line
    // can connect at once, even with port 0.
    simPrintLine("listening on " + enderecoTexto(host, porta));
    QObject::connect(&controlador, &SimAplipack::evento, laco.context(), [](const QString& t) { simPrintLine(t); });

    // Two counters, because an unread message takes no box. With --no-read 3 the messages are box
    // 1, box 2, NO LEIDO, box 3, box 4, NO LEIDO: six sent, four boxes used.
    qsizetype proxima = 0;
    qint64 enviadas = 0;
    QTimer relogio;
    relogio.setInterval(static_cast<int>(intervalo));
    QObject::connect(&relogio, &QTimer::timeout, laco.context(), [&] {
        // Boxes wait for a station instead of being lost.
        if (!controlador.conectado()) return;
        // The end is noticed one tick after the last box, and only while a station is connected.
        // Stopping the timer leaves the event loop running, so the stations stay connected.
        if (proxima >= mensagens.size()) {
            relogio.stop();
            simPrintLine(QStringLiteral("all %1 boxes sent").arg(mensagens.size()));
            return;
        }
        ++enviadas;
        const QString texto =
            naoLido > 0 && enviadas % naoLido == 0 ? QStringLiteral("NO LEIDO") : mensagens[proxima++];
        controlador.enviar(texto);
        simPrintLine("sent " + texto);
    });
    relogio.start();

    const int codigo = laco.exec();
    // Counts NO LEIDO messages too, so it can exceed the number of boxes reported above.
    simPrintLine(QStringLiteral("stopped, messages sent: %1").arg(enviadas));
    return codigo;
}

}  // namespace esteira
