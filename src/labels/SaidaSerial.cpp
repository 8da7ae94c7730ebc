/*
 * Sends a label down a serial line in the order abrir(), escrever(), fechar(): the first starts
 * the deadline and sets the line up, the second sends the bytes, the last sends the status query
 * and judges the reply. Sending and reading wait on the same prazo_, so time spent on the label
 * leaves less for the answer. Running out of time also marks caminho_ as unanswering, which
 * portaSerialSemRespostaRecente() later looks up from a route.
 */
#include "labels/SaidaSerial.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "labels/EsperaImpressora.h"
#include "labels/EstadoImpressora.h"
#include "labels/SaidaArquivo.h"

namespace labels {

namespace {

// The number cannot start with zero: "com3:" passes, "COM0" and "COM03" do not.
bool ehNomeSerial(const QString& nome) {
    static const QRegularExpression com(QStringLiteral("^COM[1-9][0-9]*:?$"), QRegularExpression::CaseInsensitiveOption);
    return com.match(nome).hasMatch();
}

}  // namespace

bool lerOpcoesPorta(const QString& rota, OpcoesPorta& opcoes) {
    const QString texto = rota.trimmed();
    const qsizetype q = texto.indexOf(u'?');
    // Returning here leaves opcoes untouched; q is -1 without a "?" and 0 when no port stands
    // before it.
    if (q <= 0 || ehPortaRede(texto)) return false;
    const QString porta = texto.left(q);
    if (!ehNomeSerial(porta) && !porta.contains(u'/')) return false;
    opcoes = OpcoesPorta{};
    opcoes.porta = porta;
    const QString opcao = texto.mid(q + 1);
    if (opcao == QLatin1String("status=on")) opcoes.status = true;
    else if (opcao != QLatin1String("status=off"))
        opcoes.erro = QStringLiteral("unknown printer option \"%1\" in %2: a serial port takes status=on or status=off")
                          .arg(opcao, texto);
    // An unknown option also ends in true, with status off and the reason in erro, so callers must
    // check erro as well as the result.
    return true;
}

bool portaSerialSemRespostaRecente(const QString& rota) {
    OpcoesPorta opcoes;
    if (!lerOpcoesPorta(rota, opcoes) || !opcoes.status) return false;
    // Marks are stored under caminho_, so this finds one only if the output was built with the
    // same caminhoPorta() path.
    return semRespostaRecente(caminhoPorta(opcoes.porta));
}

SaidaSerial::SaidaSerial(const QString& caminho, int prazoMs) : caminho_(caminho), prazoMs_(prazoMs) {}

SaidaSerial::~SaidaSerial() { encerrar(); }

// Does nothing once fd_ is -1, so the destructor can follow fechar() or a failed abrir(). The
// settings go back before the close because that needs the open descriptor.
void SaidaSerial::encerrar() {
    if (fd_ < 0) return;
    if (anterior_) ::tcsetattr(fd_, TCSANOW, anterior_.get());
    ::close(fd_);
    fd_ = -1;
}

bool SaidaSerial::falhaSemResposta(const QString& motivo) {
    marcarSemResposta(caminho_);
    return falha(motivo);
}

bool SaidaSerial::abrir() {
    prazo_ = QDeadlineTimer(prazoMs_);
    QString erro;
    fd_ = abrirPortaLeituraEscrita(caminho_, erro);
    if (fd_ < 0) return falha(erro);
    termios modo{};
    if (::tcgetattr(fd_, &modo) != 0) {
        // Kept before encerrar(), whose system calls may overwrite errno.
        const int e = errno;
        encerrar();
        return falha(e == ENOTTY ? QStringLiteral("\"%1\" não é uma porta serial").arg(caminho_)
                                 : QStringLiteral("\"%1\": %2").arg(caminho_, textoErrno(e)));
    }
    // Copied before the flags change below, so encerrar() restores the settings as found.
    anterior_ = std::make_unique<termios>(modo);
    // Raw bytes both ways and no echo, at the speed the port was set to; a line without modem
    // signals still reads.
    modo.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modo.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modo.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modo.c_cflag |= CLOCAL | CREAD;
    // With both at zero, read() returns at once even without bytes, which leaves the waiting to
    // poll() and its deadline.
    modo.c_cc[VMIN] = 0;
    modo.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &modo) != 0) {
        const QString texto = textoErrno(errno);
        encerrar();
        return falha(QStringLiteral("\"%1\": %2").arg(caminho_, texto));
    }
    // What came before this label (a late answer to the last one) is not this label's answer.
    ::tcflush(fd_, TCIFLUSH);
    return true;
}

// A write may take only part of the data, so the pointer moves on by what was accepted and the
// rest is tried again. A full output buffer waits for room; only that wait running out marks the
// printer as unanswering, other errors just fail.
bool SaidaSerial::enviar(const char* dados, qsizetype tamanho, const QString& oQue) {
    while (tamanho > 0) {
        const ssize_t n = ::write(fd_, dados, static_cast<size_t>(tamanho));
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
        return falha(QStringLiteral("falha ao enviar (%1)").arg(textoErrno(erro)));
    }
    return true;
}

bool SaidaSerial::escrever(const QByteArray& dados) {
    if (fd_ < 0) return falha(QStringLiteral("port not open"));
    if (enviar(dados.constData(), dados.size(), QStringLiteral("a etiqueta"))) return true;
    // Tells fechar() not to ask the status of a label that was not fully sent.
    falhou_ = true;
    return false;
}

// The answer may arrive in fragments, so each read is appended and the whole is judged again. No
// verdict yet means read on, an empty one confirms the label, and a text is the reason for
// failure.
bool SaidaSerial::lerStatus() {
    QByteArray resposta;
    for (;;) {
        const short eventos = esperarPorta(fd_, POLLIN, prazo_);
        if (eventos == 0) return falhaSemResposta(kSemRespostaStatus);
        char buf[512];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n < 0) return falha(QStringLiteral("falha ao ler o status (%1)").arg(textoErrno(errno)));
        if (n == 0) {
            // A line that hung up says no more; else the bytes poll saw are still on their way.
            if (eventos & (POLLHUP | POLLERR)) return falha(kSemRespostaStatus);
            continue;
        }
        resposta.append(buf, n);
        if (const std::optional<QString> motivo = veredictoStatus(resposta))
            return motivo->isEmpty() ? true : falha(*motivo);
    }
}

bool SaidaSerial::fechar() {
    // After a failed escrever() a repeated close still succeeds, but closing a port that never
    // opened is an error.
    if (fd_ < 0) return falhou_ ? true : falha(QStringLiteral("port not open"));
    if (falhou_) {
        // The label failed already, and was reported so.
        encerrar();
        return true;
    }
    // The answer is awaited only if the whole query went out.
    const bool ok =
        enviar(kConsultaStatus, qstrlen(kConsultaStatus), QStringLiteral("a consulta de status")) && lerStatus();
    if (ok) {
        limparSemResposta(caminho_);
    }
    encerrar();
    return ok;
}

}  // namespace labels
