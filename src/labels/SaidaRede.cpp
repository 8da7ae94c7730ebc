/*
 * Sends one label over a TCP connection and reports success only once the printer has closed its
 * side in order. The address is checked and connected first, the bytes are sent next, and the
 * closing step asks for the status unless that is switched off, ends the sending side and waits
 * for the printer. One deadline, started on opening, bounds the socket waits of all these steps. A
 * wait that runs out also marks the printer's address, which a later label can be checked against
 * before it waits as long again.
 */
#include "labels/SaidaRede.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "labels/EsperaImpressora.h"
#include "labels/EstadoImpressora.h"
#include "labels/SaidaSerial.h"

// Plain sockets rather than QTcpSocket: confirming a label needs a half-close, and telling a
// printer's orderly close from a reset, neither of which QTcpSocket offers.

namespace labels {

namespace {

const QString kInterrompeu = QStringLiteral("interrompeu a conexão");

// "host:port" of a printer address; empty when it is none.
QString enderecoDe(const QUrl& url) {
    // QUrl gives port -1 when the text has none, so an address without a port is refused rather
    // than given a default.
    if (url.host().isEmpty() || url.port() <= 0) return {};
    return url.host() + u':' + QString::number(url.port());
}

// The printer reset the connection (a socket reset before shutdown no longer has a peer).
bool reinicio(int erro) { return erro == ECONNRESET || erro == EPIPE || erro == ECONNABORTED || erro == ENOTCONN; }

}  // namespace

SaidaRede::SaidaRede(const QString& url, int prazoMs) : url_(url), prazoMs_(prazoMs) {}

SaidaRede::~SaidaRede() { encerrar(); }

// Resetting the descriptor makes a second call harmless, as when the destructor runs after fechar.
void SaidaRede::encerrar() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool SaidaRede::falhaSemResposta(const QString& motivo) {
    marcarSemResposta(endereco_);
    return falha(motivo);
}

bool impressoraSemRespostaRecente(const QString& porta) {
    if (!ehPortaRede(porta)) return portaSerialSemRespostaRecente(porta);
    // The key must be built by enderecoDe as in abrir, or marks set under one spelling would not
    // be found here.
    return semRespostaRecente(enderecoDe(QUrl(porta.trimmed(), QUrl::StrictMode)));
}

bool SaidaRede::abrir() {
    const QUrl url(url_, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("tcp") || url.host().isEmpty() || url.port() <= 0 ||
        !url.path().isEmpty() || url.hasFragment())
        return falha(QStringLiteral("not a printer address tcp://host:port: %1").arg(url_));
    if (url.hasQuery()) {
        if (url.query() != QLatin1String("status=off"))
            return falha(QStringLiteral("unknown printer option \"%1\" in %2: the only one is status=off")
                             .arg(url.query(), url_));
        status_ = false;
    }
    // Set before connecting, because a connection that times out is marked under this key.
    endereco_ = enderecoDe(url);
    prazo_ = QDeadlineTimer(prazoMs_);
    return conectar(url.host(), static_cast<quint16>(url.port()));
}

bool SaidaRede::conectar(const QString& host, quint16 porta) {
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    const int r = ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(porta).constData(), &dicas, &enderecos);
    if (r != 0) return falha(QStringLiteral("endereço desconhecido (%1)").arg(QString::fromLocal8Bit(gai_strerror(r))));
    // Connecting has its own limit, cut to what is left of the label's deadline. All the host's
    // addresses share it, so once one attempt uses it up the loop stops instead of trying the
    // next; a refused address does move on.
    const QDeadlineTimer conexao = std::min(prazo_, QDeadlineTimer(kTimeoutConexaoMs));
    int erro = 0;
    bool esgotado = false;
    for (const addrinfo* a = enderecos; a && fd_ < 0 && !esgotado; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            erro = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            fd_ = fd;
            break;
        }
        erro = errno;
        if (erro == EINPROGRESS) {
            if (esperarPorta(fd, POLLOUT, conexao) == 0) {
                esgotado = true;
            } else {
                // Writable only means that the attempt has ended; SO_ERROR tells whether it
                // succeeded, and zero means connected.
                socklen_t n = sizeof erro;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &n) != 0) erro = errno;
                if (erro == 0) {
                    fd_ = fd;
                    break;
                }
            }
        }
        ::close(fd);
    }
    ::freeaddrinfo(enderecos);
    if (fd_ >= 0) return true;
    // Lets fechar succeed quietly after this failure, which the caller has already been told of.
    falhou_ = true;
    if (esgotado) return falhaSemResposta(QStringLiteral("não aceitou a conexão no prazo"));
    if (erro == ECONNREFUSED) return falha(QStringLiteral("recusou a conexão"));
    return falha(QStringLiteral("sem conexão (%1)").arg(textoErrno(erro)));
}

bool SaidaRede::enviar(const char* dados, qsizetype tamanho, const QString& oQue) {
    while (tamanho > 0) {
        // MSG_NOSIGNAL turns a closed connection into EPIPE; without it SIGPIPE would by default
        // end the process. A send may take only part: of 1000 bytes, 600 taken leaves the next
        // turn 400, starting at byte 600.
        const ssize_t n = ::send(fd_, dados, static_cast<size_t>(tamanho), MSG_NOSIGNAL);
        if (n > 0) {
            dados += n;
            tamanho -= n;
            continue;
        }
        const int erro = errno;
        if (n < 0 && erro == EINTR) continue;
        if (n < 0 && (erro == EAGAIN || erro == EWOULDBLOCK)) {
            if (esperarPorta(fd_, POLLOUT, prazo_) == 0)
                return falhaSemResposta(QStringLiteral("não recebeu ") + oQue + QStringLiteral(" no prazo"));
            continue;
        }
        if (reinicio(erro)) return falha(kInterrompeu);
        return falha(QStringLiteral("falha ao enviar (%1)").arg(textoErrno(erro)));
    }
    return true;
}

bool SaidaRede::escrever(const QByteArray& dados) {
    if (fd_ < 0) return falha(QStringLiteral("sem conexão"));
    if (enviar(dados.constData(), dados.size(), QStringLiteral("a etiqueta"))) return true;
    falhou_ = true;
    return false;
}

bool SaidaRede::lerStatus() {
    QByteArray resposta;
    for (;;) {
        if (esperarPorta(fd_, POLLIN, prazo_) == 0) return falhaSemResposta(kSemRespostaStatus);
        char buf[512];
        // Readiness can prove false, so the read must not block; it returns to the wait, still
        // under the same deadline.
        const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) return falha(kSemRespostaStatus);  // closed without an answer
        if (n < 0) {
            const int erro = errno;
            if (erro == EINTR || erro == EAGAIN || erro == EWOULDBLOCK) continue;
            return falha(reinicio(erro) ? kInterrompeu : QStringLiteral("falha ao ler o status (%1)").arg(textoErrno(erro)));
        }
        resposta.append(buf, n);
        // The answer may come in pieces, so the verdict is sought on everything received so far.
        // No value means read on, an empty text means the printer is fine, and other text is the
        // reason for failure.
        if (const std::optional<QString> motivo = veredictoStatus(resposta))
            return motivo->isEmpty() ? true : falha(*motivo);
    }
}

bool SaidaRede::aguardarFechamento() {
    for (;;) {
        if (esperarPorta(fd_, POLLIN, prazo_) == 0)
            return falhaSemResposta(QStringLiteral("não confirmou a etiqueta no prazo"));
        char buf[512];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) return true;  // the printer's orderly close: it has the whole label
        if (n > 0) continue;      // anything more it says is not asked for
        const int erro = errno;
        if (erro == EINTR || erro == EAGAIN || erro == EWOULDBLOCK) continue;
        return falha(reinicio(erro) ? kInterrompeu : QStringLiteral("falha ao fechar (%1)").arg(textoErrno(erro)));
    }
}

bool SaidaRede::fechar() {
    if (fd_ < 0) return falhou_ ? true : falha(QStringLiteral("sem conexão"));
    if (falhou_) {
        // The label failed already, and was reported so.
        encerrar();
        return true;
    }
    // The status is asked before the half-close, since nothing can be sent after it.
    bool ok = !status_ || (enviar(kConsultaStatus, qstrlen(kConsultaStatus), QStringLiteral("a consulta de status")) &&
                           lerStatus());
    if (ok) {
        // A printer that closed before the station's end did not wait for the whole label.
        char c;
        // Peeking leaves any byte in place for aguardarFechamento. An open connection with nothing
        // to read gives an error such as EAGAIN, which is the normal case and leaves ok true.
        const ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0) ok = falha(QStringLiteral("fechou a conexão antes do fim da etiqueta"));
        else if (n < 0 && reinicio(errno)) ok = falha(kInterrompeu);
    }
    // Ends only the sending side: the printer sees the end of the label, while its own close can
    // still be read.
    if (ok && ::shutdown(fd_, SHUT_WR) != 0) {
        const int erro = errno;
        ok = falha(reinicio(erro) ? kInterrompeu : QStringLiteral("falha ao fechar (%1)").arg(textoErrno(erro)));
    }
    if (ok) ok = aguardarFechamento();
    if (ok) {
        // The mark is lifted only after a confirmed label; connecting or sending alone does not
        // prove that the printer answers again.
        limparSemResposta(endereco_);
    }
    encerrar();
    return ok;
}

}  // namespace labels
