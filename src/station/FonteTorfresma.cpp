/*
 * Runs a TCP server for the conveyor controller, turns its messages into box readings and sends
 * back how each box ended. Sockets and their entries live on the window's thread; the reader
 * thread meets them through the shared queue fila_. GetValue takes a message with the number of
 * its connection, and responder later answers that same connection, so it must follow the GetValue
 * that delivered the box. The last answered reading is kept with its answer, so that a repeat is
 * answered again without a second box.
 */
#include "station/FonteTorfresma.h"

#include <QTcpSocket>
#include <QVariant>
#include <optional>
#include <utility>

#include "devices/Portas.h"
#include "platform/AnsiCodec.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"
#include "station/EntradaControlador.h"
#include "station/ErroCaixa.h"

namespace station {

namespace {

// The controller's own faults, in the order they are tested.
const std::pair<QString, ErroCaixa> kFalhasControlador[] = {
    {QStringLiteral("ERRO1"), kErro0024},
    {QStringLiteral("ERRO2"), kErro0025},
    {QStringLiteral("ERRO3"), kErro0026},
    {QStringLiteral("ERRO4"), kErro0027},
};

// The connection number links the two: the socket carries it as a property, the entry as its
// object name. A socket without the property reads as 0, which names no entry, so the result is
// null.
EntradaControlador* entradaDe(QObject* entradas, QTcpSocket* c) {
    const quint64 conexao = c->property("esteira_conexao").value<quint64>();
    return entradas->findChild<EntradaControlador*>(QString::number(conexao), Qt::FindDirectChildrenOnly);
}

// An IPv4 peer may arrive as an IPv4-mapped IPv6 address; it is logged in plain dotted form, while
// a genuine IPv6 address is shown unchanged.
QString textoEndereco(const QHostAddress& a) {
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : a.toString();
}

}  // namespace

FonteTorfresma::~FonteTorfresma() = default;

std::unique_ptr<FonteTorfresma> FonteTorfresma::configurar(ExecucaoLeitura& t, QObject* dono, const QString& host,
                                                           int porta) {
    std::unique_ptr<FonteTorfresma> f(new FonteTorfresma);
    auto* servidor = new devices::TServerSocket(dono);
    f->ssServerAutomatizacao_ = servidor;
    // Child of the server and context of its connections: deleting the server deletes the entries
    // and cuts the handlers with them.
    auto* entradas = new QObject(servidor);
    f->entradas_ = entradas;
    servidor->setMaxClientes(kMaxConexoes);
    servidor->setTempoOcioso(kOciosaMs);
    const auto log = t.janela.Monitoragem;  // the window's: it outlives the server it owns
    const auto estado = t.janela.estadoDispositivo;
    const auto registrar = [log](const QString& texto) {
        if (log) log(texto);
    };
    // Shared ownership: the handlers keep the queue alive even if the source is destroyed before
    // the server.
    const std::shared_ptr<FilaControlador> fila = f->fila_;
    // Incremented before use, so the first connection is 1 and 0 stays free to mean no connection
    // in enviar.
    auto proxima = std::make_shared<std::uint64_t>(0);
    auto vivas = std::make_shared<int>(0);
    QObject::connect(servidor, &devices::TServerSocket::clientConnected, entradas,
                     [servidor, entradas, fila, registrar, proxima, estado, vivas](QTcpSocket* c) {
                         QPointer<QTcpSocket> conexao = c;
                         auto* entrada = new EntradaControlador(
                             ++*proxima, fila, registrar,
                             [servidor, conexao](bool pausar) {
                                 if (conexao) servidor->setLeituraPausada(conexao, pausar);
                             },
                             entradas);
                         entrada->setObjectName(QString::number(entrada->conexao()));
                         c->setProperty("esteira_conexao", QVariant::fromValue<quint64>(entrada->conexao()));
                         // Bytes still unread when the peer hangs up are handed to the entry as it
                         // closes, so a message sent just before the disconnect is not dropped
                         // here.
                         QObject::connect(c, &QTcpSocket::disconnected, entrada, [entrada, conexao] {
                             entrada->encerrar(devices::TServerSocket::lerRestante(conexao));
                         });
                         registrar(QStringLiteral("Controlador conectado: ") + textoEndereco(c->peerAddress()));
                         // The health strip: connected while any connection is up; without one
                         // the station waits for the controller to come again.
                         ++*vivas;
                         if (estado) estado(Dispositivo::Controlador, EstadoDispositivo::Conectado, {});
                         // With two connections up, losing one takes the count from 2 to 1 and the
                         // strip stays connected; only the step to 0 reports waiting.
                         QObject::connect(c, &QTcpSocket::disconnected, entrada, [estado, vivas] {
                             if (--*vivas == 0 && estado)
                                 estado(Dispositivo::Controlador, EstadoDispositivo::Aguardando,
                                        QStringLiteral("Conexão do controlador encerrada"));
                         });
                     });
    QObject::connect(servidor, &devices::TServerSocket::clientRead, entradas,
                     [entradas](QTcpSocket* c, const QString& texto) {
                         if (auto* e = entradaDe(entradas, c)) e->receber(texto);
                     });
    QObject::connect(servidor, &devices::TServerSocket::clientRefused, entradas, [registrar](const QHostAddress& peer) {
        registrar(QStringLiteral("Conexão recusada de ") + textoEndereco(peer));
    });
    QObject::connect(servidor, &devices::TServerSocket::clientClosed, entradas,
                     [registrar](QTcpSocket* c, const QString& motivo) {
                         registrar(QStringLiteral("Conexão do controlador encerrada (") + motivo +
                                   QStringLiteral("): ") + textoEndereco(c->peerAddress()));
                     });
    QObject::connect(servidor, &devices::TServerSocket::acceptFailed, entradas, [registrar](const QString& motivo) {
        registrar(QStringLiteral("Falha ao aceitar conexão do controlador: ") + motivo);
    });

    servidor->close();
    servidor->setPort(porta);
    // A refused host setting or a port that does not open is only a warning: the source is still
    // returned, without a listening server.
    try {
        servidor->setHostPermitido(host);
        servidor->open();
    } catch (const devices::EComPort& e) {
        platform::showWarning(QStringLiteral("Não foi possível abrir a porta de comunicação \"") +
                              QString::fromUtf8(e.what()));
    }
    return f;
}

Leitura FonteTorfresma::GetValue(ExecucaoLeitura& t, std::stop_token parar, const std::function<void()>&) {
    t.janela.log(QStringLiteral("Inicio GetValue"));
    ErroCaixa erro;
    QString m;
    // Blank messages and repeats of the last one accepted are skipped. A fault always leaves the
    // loop, because its text is not empty and vControleValor has just been cleared; so the same
    // fault sent twice is reported twice, and erro never carries over to a later message.
    while (m.isEmpty() || m == vControleValor) {
        std::optional<MensagemControlador> recebida = fila_->tirar(parar);
        if (!recebida) return Leitura::falha(erro);
        if (fila_->houveRecusa()) retomarEntradas(t);
        conexaoAtual_ = recebida->conexao;
        m = recebida->texto.trimmed();
        // The text may stand anywhere in the message and the first match in table order wins: one
        // holding both ERRO2 and ERRO1 gives kErro0024.
        for (const auto& [falha, falhaDoControlador] : kFalhasControlador) {
            if (m.contains(falha)) {
                erro = falhaDoControlador;
                vControleValor.clear();
                break;
            }
        }
        // The controller sends a reading again when it lost its answer: the box is not taken
        // twice, and the controller hears its outcome again.
        if (erro.vazio() && !m.isEmpty() && m == respondida_) {
            t.janela.log(QStringLiteral("Leitura repetida, resposta reenviada: ") + resposta_);
            // conexaoAtual_ already belongs to this message, so after a reconnect the answer goes
            // to the new connection.
            enviar(t, resposta_, conexaoAtual_);
            m.clear();
        }
    }
    // A message equal to the cycle's previous reading becomes an empty reading, that is, nothing
    // new.
    const QString leitura = m == t.FStringAnterior ? QString() : m;
    vControleValor = m;
    // What responder answers: a reading (a fault of the controller is no reading to answer again).
    lida_ = erro.vazio() ? leitura : QString();
    // A new message ends the chance to repeat the older answer; responder fills it again once this
    // box is done.
    respondida_.clear();
    t.janela.log(QStringLiteral("FStringAnterior   = ") + t.FStringAnterior);
    t.janela.log(QStringLiteral("String Lida Atual = ") + Leitura::cortada(m));
    Leitura l = Leitura::doTexto(leitura);
    // The controller's fault replaces any error found while parsing the text; the numeric check
    // runs only on a non-empty reading that parsed without error.
    if (!erro.vazio()) {
        l.erro = erro;
    } else if (l.erro.vazio() && !leitura.isEmpty() && !Leitura::camposNumericos(leitura)) {
        // Letters or stray bytes where the product or the pre-label go: this box fails, the line goes on.
        t.janela.log(QStringLiteral("Leitura inválida: ") + l.texto);
        l.erro = kErro0001;
    }
    return l;
}

void FonteTorfresma::retomarEntradas(ExecucaoLeitura& t) { RetomarEntradas(t.janela, entradas_.data()); }

QString FonteTorfresma::resposta(const Desfecho& d) {
    switch (d.tipo) {
        case Desfecho::Tipo::Gravada:
            return QStringLiteral("200: Transação OK");
        case Desfecho::Tipo::Falha:
            return QStringLiteral("400: ") + d.erro.texto();
        case Desfecho::Tipo::ErroGeral:
            return QStringLiteral("500: ") + d.erro.texto();
    }
    return {};
}

void FonteTorfresma::responder(ExecucaoLeitura& t, const Desfecho& desfecho) {
    const QString resposta = FonteTorfresma::resposta(desfecho);
    // Emptying lida_ ties the stored answer to one reading. Answers to faults or empty readings
    // are sent but not remembered.
    if (!lida_.isEmpty()) {
        respondida_ = std::exchange(lida_, QString());
        resposta_ = resposta;
    }
    enviar(t, resposta, conexaoAtual_);
}

// Sockets may be used only on their own thread, so the lookup and the write are queued there with
// copies of the answer and number; the QPointer tells whether the server still exists by then.
void FonteTorfresma::enviar(ExecucaoLeitura& t, const QString& resposta, std::uint64_t conexao) {
    QPointer<devices::TServerSocket> servidor = ssServerAutomatizacao_;
    auto enviar = [servidor, conexao, resposta](const ContextoEstacao* ctx) {
        QTcpSocket* alvo = nullptr;
        if (servidor && conexao != 0) {
            for (QTcpSocket* c : servidor->clients()) {
                if (c->property("esteira_conexao").value<quint64>() == conexao &&
                    c->state() == QAbstractSocket::ConnectedState) {
                    alvo = c;
                    break;
                }
            }
        }
        if (!alvo && conexao == 0) {
            if (ctx) ctx->log(QStringLiteral("Resposta não enviada, nenhum controlador conectado: ") + resposta);
            return;
        }
        if (!alvo) {
            // The box's controller connection is gone; the box is recorded either way, and no
            // other connection is told about a box it did not send.
            if (ctx) ctx->log(QStringLiteral("Resposta não enviada, conexão do controlador encerrada: ") + resposta);
            return;
        }
        alvo->write(platform::toAnsi(resposta));
    };
    // The context is captured as a plain pointer and must outlive the queued call. Without
    // naJanela the answer is still sent, but a failure to send is not logged.
    if (t.janela.naJanela)
        t.janela.naJanela([enviar, ctx = &t.janela] { enviar(ctx); });
    else
        platform::queue([enviar] { enviar(nullptr); });
}

void FonteTorfresma::DesconectarThread() { devices::FecharDispositivo(ssServerAutomatizacao_.data()); }

// Queued because the caller is the reader thread; deleting the server also removes its entries.
void FonteTorfresma::fecharDispositivos() {
    QPointer<devices::TServerSocket> servidor = ssServerAutomatizacao_;
    platform::queue([servidor] {
        devices::FecharDispositivo(servidor.data());
        if (servidor) servidor->deleteLater();
    });
}

}  // namespace station
