// esteira sim plc: the PLC of an Asuan line as a Modbus TCP server, driving the ready/data flag
// handshake for a queue of box strings. The first line on stdout names the address it listens on.
#include "SimPlc.h"

#include <modbus.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"
#include "PlantFile.h"
#include "SimAplipack.h"
#include "SimEndereco.h"
#include "SimLineOutput.h"
#include "SimLineSession.h"
#include "SimReaderCodes.h"
#include "sql/Connection.h"

namespace esteira {

namespace {

// Text for a connected peer. IPv6 addresses get brackets to keep their colons apart from the port;
// a family that is neither IPv4 nor IPv6 comes out as "[?]:0".
QString enderecoPar(const sockaddr_storage& a) {
    char texto[INET6_ADDRSTRLEN] = "?";
    quint16 porta = 0;
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        inet_ntop(AF_INET, &v4.sin_addr, texto, sizeof texto);
        porta = ntohs(v4.sin_port);
        return QStringLiteral("%1:%2").arg(QLatin1String(texto)).arg(porta);
    }
    if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &v6.sin6_addr, texto, sizeof texto);
        porta = ntohs(v6.sin6_port);
    }
    return QStringLiteral("[%1]:%2").arg(QLatin1String(texto)).arg(porta);
}

bool registroValido(int r) { return r >= 0 && r <= 65535; }

}  // namespace

// State shared between the callers' threads and the one server thread. fila guards the queue,
// controle guards starting and stopping, and the atomics can be read without a lock. While the
// server runs, it alone touches the registers and the seen flags, so they need no mutex.
struct SimPlc::Estado {
    explicit Estado(Tags t) : tags(t) {}

    const Tags tags;
    // Points at the owner's public aoEvento, so a callback set after construction is still found.
    std::function<void(const QString&)>* aoEvento = nullptr;

    mutable std::mutex fila;  // the queue
    std::deque<QByteArray> caixas;
    std::atomic<int> entregues{0};

    std::mutex controle;  // iniciar/parar
    modbus_t* ctx = nullptr;
    modbus_mapping_t* mapa = nullptr;  // touched by the server thread only while it runs
    int escuta = -1;
    int acordar[2] = {-1, -1};  // self-pipe: a box queued, or the end
    std::atomic<bool> fim{false};
    std::thread laco;

    // What the server thread last saw of the flags, to report their changes.
    int prontoVisto = 0;
    int dadosVisto = 0;

    // Runs the callback on the server thread, with fila not held. parar() joins that thread while
    // holding controle, so the callback must not wait for controle.
    void evento(const QString& texto) {
        if (aoEvento && *aoEvento) (*aoEvento)(texto);
    }

    uint16_t& reg(int endereco) { return mapa->tab_registers[endereco]; }

    // Reports a flag only when it differs from the value seen last, so a station that polls or
    // rewrites the same value produces no lines.
    void observarFlags() {
        const int pronto = reg(tags.pronto);
        const int dados = reg(tags.dados);
        if (pronto != prontoVisto) evento(QStringLiteral("pronto %1").arg(pronto));
        if (dados != dadosVisto) evento(QStringLiteral("dados %1").arg(dados));
        prontoVisto = pronto;
        dadosVisto = dados;
    }

    // The PLC's side: a waiting station and a clear data flag take the next box, data first.
    void entregar() {
        // Both flags must agree: pronto 1 says the station waits, dados 0 says the previous box
        // has been taken. Until dados is cleared again no further box leaves the queue, so none is
        // overwritten.
        if (reg(tags.pronto) != 1 || reg(tags.dados) != 0) return;
        QByteArray caixa;
        {
            // The lock covers only the removal from the queue; the registers and the event come
            // after it, so enfileirar() is not held up by the callback.
            std::lock_guard lock(fila);
            if (caixas.empty()) return;
            caixa = caixas.front();
            caixas.pop_front();
        }
        // All registers are written, with zeros after the end, so a short box leaves no characters
        // of a longer one before it. The unsigned cast keeps byte 0xE7 as 231; sign extension
        // could make it 65511.
        for (int i = 0; i < kRegistrosDados; ++i)
            reg(tags.base + i) = i < caixa.size() ? static_cast<unsigned char>(caixa[i]) : 0;
        reg(tags.dados) = 1;
        const int n = ++entregues;
        evento(QStringLiteral("box %1: %2").arg(n).arg(simVisible(caixa)));
        // Reports the flag just set. When the station writes pronto 1 with a box queued, the lines
        // are "pronto 1", "box 1: ..." and "dados 1", in that order.
        observarFlags();
    }

    // The server thread's loop. One select() waits on the wake pipe, the listening socket and all
    // clients, so requests and deliveries take turns on one thread.
    void servir() {
        std::map<int, QString> clientes;  // socket -> peer
        std::vector<uint8_t> pedido(MODBUS_TCP_MAX_ADU_LENGTH);
        while (!fim) {
            fd_set leitura;
            FD_ZERO(&leitura);
            FD_SET(acordar[0], &leitura);
            FD_SET(escuta, &leitura);
            int maior = std::max(acordar[0], escuta);
            for (const auto& [s, par] : clientes) {
                FD_SET(s, &leitura);
                maior = std::max(maior, s);
            }
            // There is no timeout: a new box or the end is noticed only through a byte in acordar.
            // An interrupted wait goes round again and tests fim; another error ends the loop, and
            // parar() still has to join the thread.
            if (select(maior + 1, &leitura, nullptr, nullptr, nullptr) < 0) {
                if (errno == EINTR) continue;
                evento(QStringLiteral("select failed: %1").arg(QString::fromLocal8Bit(strerror(errno))));
                break;
            }
            if (FD_ISSET(acordar[0], &leitura)) {
                char lixo[64];
                // Empties the pipe so that several wake-ups count as one. The read end is
                // non-blocking, which is what ends this loop once the pipe is empty.
                while (::read(acordar[0], lixo, sizeof lixo) > 0) {
                }
            }
            if (FD_ISSET(escuta, &leitura)) {
                sockaddr_storage par{};
                socklen_t tamanho = sizeof par;
                const int s = ::accept(escuta, reinterpret_cast<sockaddr*>(&par), &tamanho);
                // select() is limited to FD_SETSIZE descriptors; a station needs one connection.
                if (s >= FD_SETSIZE) {
                    ::close(s);
                } else if (s >= 0) {
                    clientes[s] = enderecoPar(par);
                    evento("station connected from " + clientes[s]);
                }
            }
            // A client accepted just above has no bit in leitura and waits for the next select().
            // The iterator moves by hand because erase() returns the next entry.
            for (auto it = clientes.begin(); it != clientes.end();) {
                if (!FD_ISSET(it->first, &leitura)) {
                    ++it;
                    continue;
                }
                // One context serves all clients, so it must be pointed at this socket before
                // receiving and replying.
                modbus_set_socket(ctx, it->first);
                const int n = modbus_receive(ctx, pedido.data());
                // A negative result covers a closed connection as well as a receive error; either
                // way the client is dropped and the others go on.
                if (n < 0) {
                    evento("station disconnected " + it->second);
                    ::close(it->first);
                    it = clientes.erase(it);
                    continue;
                }
                if (n > 0) {
                    // The reply also carries out the station's writes on mapa, so the flags are
                    // looked at after it. Trying a delivery straight away lets the next request
                    // see the new box.
                    modbus_reply(ctx, pedido.data(), n, mapa);
                    observarFlags();
                    entregar();
                }
                ++it;
            }
            // Covers a wake-up by enfileirar() when the station had already set pronto and sends
            // no request in this pass.
            entregar();
        }
        for (const auto& [s, par] : clientes) ::close(s);
    }

    // Also cleans up after an iniciar() that failed halfway, so each descriptor is tested and set
    // back to -1. The listening socket is closed here because modbus_free() does not close it. The
    // server thread must have ended, or not have started.
    void fechar() {
        if (escuta >= 0) ::close(escuta);
        for (int& p : acordar) {
            if (p >= 0) ::close(p);
            p = -1;
        }
        escuta = -1;
        if (ctx) modbus_free(ctx);
        ctx = nullptr;
    }
};

SimPlc::SimPlc() : SimPlc(Tags{}) {}

SimPlc::SimPlc(Tags tags) : estado_(std::make_unique<Estado>(tags)) {
    estado_->aoEvento = &aoEvento;
    // Allocates 65536 holding registers, so every address from 0 to 65535 exists. They live as
    // long as the object: their contents survive parar() and a new iniciar().
    estado_->mapa = modbus_mapping_new(0, 0, 65536, 0);
    if (!estado_->mapa) throw std::runtime_error("cannot allocate the PLC's registers");
}

SimPlc::~SimPlc() {
    // The thread must be joined before the registers it serves are freed.
    parar();
    modbus_mapping_free(estado_->mapa);
}

// Starts the server thread and returns the port really bound, which matters when porta is 0.
// Throws std::runtime_error when it cannot start, leaving nothing open, so it can be called again.
quint16 SimPlc::iniciar(const QString& host, quint16 porta) {
    Estado& e = *estado_;
    const Tags& t = e.tags;
    // The first and last data registers are both checked. With 32 of them the highest base is
    // 65504, since 65504 + 31 = 65535.
    if (!registroValido(t.pronto) || !registroValido(t.dados) || !registroValido(t.base) ||
        !registroValido(t.base + kRegistrosDados - 1))
        throw std::runtime_error("the PLC's tags lie outside the registers 0..65535");
    std::lock_guard lock(e.controle);
    if (e.laco.joinable()) throw std::runtime_error("the PLC is already serving");
    const QByteArray no = host.toUtf8();
    const std::string servico = std::to_string(porta);
    e.ctx = modbus_new_tcp_pi(no.isEmpty() ? nullptr : no.constData(), servico.c_str());
    if (!e.ctx) throw std::runtime_error("cannot make a Modbus TCP server");
    e.escuta = modbus_tcp_pi_listen(e.ctx, 4);
    // The text is taken now, before pipe() can change errno. It stays empty when listening worked
    // and a later condition failed, which then reads "no descriptor left".
    const std::string erro = e.escuta < 0 ? modbus_strerror(errno) : "";
    // A descriptor of FD_SETSIZE or more cannot be put in an fd_set, so it counts as a failure.
    if (e.escuta < 0 || e.escuta >= FD_SETSIZE || ::pipe(e.acordar) != 0) {
        e.fechar();
        throw std::runtime_error(QStringLiteral("cannot listen on %1:%2: %3")
                                     .arg(host)
                                     .arg(porta)
                                     .arg(QString::fromStdString(erro.empty() ? "no descriptor left" : erro))
                                     .toStdString());
    }
    ::fcntl(e.acordar[0], F_SETFL, O_NONBLOCK);
    ::fcntl(e.acordar[1], F_SETFL, O_NONBLOCK);
    sockaddr_storage endereco{};
    socklen_t tamanho = sizeof endereco;
    ::getsockname(e.escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    const quint16 escutada = endereco.ss_family == AF_INET6
                                 ? ntohs(reinterpret_cast<sockaddr_in6&>(endereco).sin6_port)
                                 : ntohs(reinterpret_cast<sockaddr_in&>(endereco).sin_port);
    // Cleared before the thread starts, since an earlier parar() left it true and servir() would
    // return at once.
    e.fim = false;
    e.laco = std::thread([&e] { e.servir(); });
    return escutada;
}

// Does nothing when the server is not running, so the destructor may call it after an explicit
// stop. Boxes not delivered stay queued.
void SimPlc::parar() {
    Estado& e = *estado_;
    std::lock_guard lock(e.controle);
    if (!e.laco.joinable()) return;
    // fim is set before the byte is written, so the thread finds it true when the pipe wakes it.
    // Only after the join may fechar() take away the sockets and the context it uses.
    e.fim = true;
    const char x = 'x';
    (void)!::write(e.acordar[1], &x, 1);
    e.laco.join();
    e.fechar();
}

void SimPlc::enfileirar(const QString& caixa) {
    Estado& e = *estado_;
    {
        std::lock_guard lock(e.fila);
        // Cut to one character per data register; the rest of a longer string is dropped. Latin-1
        // gives one byte per character, so entregar() can copy byte by register.
        e.caixas.push_back(caixa.left(kRegistrosDados).toLatin1());
    }
    // Wake the server: the station may be waiting already.
    std::lock_guard lock(e.controle);
    // Without a running server there is no pipe to write to; the box just waits in the queue. The
    // write end does not block, and a byte lost to a full pipe does no harm because the pipe is
    // already readable.
    if (e.laco.joinable()) {
        const char x = 'q';
        (void)!::write(e.acordar[1], &x, 1);
    }
}

int SimPlc::entregues() const { return estado_->entregues; }

int SimPlc::pendentes() const {
    std::lock_guard lock(estado_->fila);
    return static_cast<int>(estado_->caixas.size());
}

// A box string is the first 24 characters of a reader code for one piece, then the weight in
// grams. With 21500 g the tail "%21500g" has 7 characters, 31 in all; a weight of six digits fills
// the 32 registers exactly.
QString SimPlc::caixa(qint64 produto, qint64 preEtiqueta, int gramas) {
    SimReaderFields campos;
    campos.product = produto;
    campos.preLabel = preEtiqueta;
    campos.pieces = 1;
    return QString::fromLatin1(simReaderCode(campos).left(24)) + "%" + QString::number(gramas) + "g";
}

// Keeps the order of simCaixasDaLinha. A negative quantidade means no limit, zero gives an empty
// list.
QStringList simPlcCaixasDaLinha(sql::Connection& conexao, qint64 linha, qsizetype quantidade) {
    QStringList caixas;
    for (const SimCaixa& c : simCaixasDaLinha(conexao, linha)) {
        if (quantidade >= 0 && caixas.size() >= quantidade) break;
        // A product without a gross weight still gets a box a line would carry.
        const int gramas = c.kg > 0 ? static_cast<int>(std::lround(c.kg * 1000)) : 21500;
        caixas << SimPlc::caixa(c.produto, c.preEtiqueta, gramas);
    }
    return caixas;
}

namespace {

const char* kUsage =
    "usage: esteira sim plc --tcp HOST:PORT [--ready N] [--data N] [--base N]\n"
    "                       [--script FILE | --boxes-from DB --line ID] [--count N]\n"
    "  --tcp HOST:PORT    address to listen on for the station; port 0 takes any free port\n"
    "  --ready N          holding register of the ready flag the station writes (10)\n"
    "  --data N           holding register of the data flag (11)\n"
    "  --base N           first of the 32 data registers, one character code each (100)\n"
    "  --script FILE      one box string per line (up to 32 characters)\n"
    "  --boxes-from DB    the unused pre-labels of --line ID in the plant database DB, each with\n"
    "                     its product and the product's gross weight, one piece\n"
    "  --count N          at most N boxes\n"
    "Prints \"listening on HOST:PORT\" first, then one line per box delivered and per flag change.\n"
    "Keeps serving after the last box; stops on SIGINT or SIGTERM.\n";

}  // namespace

int runSimPlc(const QStringList& args) {
    const CommandLine o(args, {CommandLine::valued("tcp", "HOST:PORT"), CommandLine::valued("ready", "N"),
                               CommandLine::valued("data", "N"), CommandLine::valued("base", "N"),
                               CommandLine::valued("script", "FILE"), CommandLine::valued("boxes-from", "DB"),
                               CommandLine::valued("line", "ID"), CommandLine::valued("count", "N"),
                               CommandLine::help()});
    if (o.has("help")) {
        simPrintLine(QString::fromLatin1(kUsage).trimmed());
        return 0;
    }
    if (!o.has("tcp")) throw UsageError{"missing --tcp HOST:PORT"};
    if (o.has("script") && o.has("boxes-from")) throw UsageError{"give only one of --script FILE or --boxes-from DB"};
    if (o.has("boxes-from") != o.has("line")) throw UsageError{"--boxes-from DB goes with --line ID"};
    const SimEnderecoTcp tcp = simEnderecoTcp(o.text("tcp"), "--tcp");
    SimPlc::Tags tags;
    tags.pronto = static_cast<int>(o.integer("ready", tags.pronto, 0, 65535));
    tags.dados = static_cast<int>(o.integer("data", tags.dados, 0, 65535));
    // The upper limit leaves room for the whole data block after the base.
    tags.base = static_cast<int>(o.integer("base", tags.base, 0, 65535 - (SimPlc::kRegistrosDados - 1)));
    if (tags.pronto == tags.dados) throw UsageError{"--ready and --data need two registers"};
    // A flag inside the block would be overwritten by the characters of a box. With base 100 the
    // block is 100..131, so 131 is refused and 132 accepted.
    for (const int flag : {tags.pronto, tags.dados}) {
        if (flag >= tags.base && flag < tags.base + SimPlc::kRegistrosDados)
            throw UsageError{"the flags must lie outside the 32 data registers from --base"};
    }
    const qint64 linha = o.integer("line", 0, 1, std::numeric_limits<qint64>::max());
    const qint64 quantidade = o.integer("count", -1, 0, std::numeric_limits<int>::max());

    QStringList caixas;
    // The boxes are read before the port is opened, so an unreadable script or database ends with
    // code 1 and no station ever connects.
    try {
        if (o.has("script")) {
            caixas = simLinhasDoScript(o.text("script"));
            if (quantidade >= 0) caixas = caixas.mid(0, quantidade);
        } else if (o.has("boxes-from")) {
            const auto conexao = openPlantDatabase(o.text("boxes-from"));
            caixas = simPlcCaixasDaLinha(*conexao, linha, quantidade);
            if (caixas.isEmpty())
                throw std::runtime_error(QStringLiteral("line %1 has no unused pre-labels").arg(linha).toStdString());
        }
    } catch (const std::exception& e) {
        simNote(QStringLiteral("esteira sim plc: ") + e.what());
        return 1;
    }

    SimLoop laco;
    SimPlc plc(tags);
    // Set before iniciar(), because the server thread reads the callback without a lock.
    plc.aoEvento = [](const QString& t) { simPrintLine(t); };
    for (const QString& c : caixas) plc.enfileirar(c);
    quint16 porta = 0;
    try {
        porta = plc.iniciar(tcp.host, tcp.porta);
    } catch (const std::exception& e) {
        simNote(QStringLiteral("esteira sim plc: ") + e.what());
        return 1;
    }
    // simEnderecoTcp() removed the brackets of an IPv6 host, so they are put back. The port shown
    // is the one bound, not the one asked for.
    const QString host = tcp.host.contains(':') ? "[" + tcp.host + "]" : tcp.host;
    simPrintLine(QStringLiteral("listening on %1:%2").arg(host).arg(porta));
    laco.exec();
    // Joining the server first makes the count printed next final.
    plc.parar();
    simPrintLine(QStringLiteral("stopped, boxes delivered: %1").arg(plc.entregues()));
    return 0;
}

}  // namespace esteira
