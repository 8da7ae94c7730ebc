#include "station/FonteTorfresma.h"

#include <QTcpSocket>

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
    CaixasCorreio* correio = t.janela.correio;
    f->correio_ = correio;
    auto* servidor = new devices::TServerSocket(dono);
    f->ssServerAutomatizacao_ = servidor;
    const auto log = t.janela.Monitoragem;  // the window's: it outlives the server it owns
    QObject::connect(servidor, &devices::TServerSocket::clientConnected, servidor, [correio, log](QTcpSocket* c) {
        new EntradaControlador(
            [correio](const QString& mensagem) { correio->vRetornossServerAutomatizacao.push(mensagem); }, c);
        if (log) log(QStringLiteral("Controlador conectado: ") + textoEndereco(c->peerAddress()));
    });
    QObject::connect(servidor, &devices::TServerSocket::clientRead, servidor, [](QTcpSocket* c, const QString& texto) {
        if (auto* entrada = c->findChild<EntradaControlador*>(QString(), Qt::FindDirectChildrenOnly)) entrada->receber(texto);
    });
    QObject::connect(servidor, &devices::TServerSocket::clientRefused, servidor, [log](const QHostAddress& peer) {
        if (log) log(QStringLiteral("Conexão recusada de ") + textoEndereco(peer));
    });

    servidor->close();
    servidor->setPort(porta);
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
    platform::MessageQueue& fila = correio_->vRetornossServerAutomatizacao;
    QString m;
    while (m.isEmpty() || m == vControleValor) {
        if (!fila.waitForValue(platform::MessageQueue::Clock::time_point::max(), parar)) return Leitura::falha(erro);
        m = fila.take().trimmed();
        for (const auto& [falha, falhaDoControlador] : kFalhasControlador) {
            if (m.contains(falha)) {
                erro = falhaDoControlador;
                vControleValor.clear();
                break;
            }
        }
    }
    const QString leitura = m == t.FStringAnterior ? QString() : m;
    vControleValor = m;
    t.janela.log(QStringLiteral("FStringAnterior   = ") + t.FStringAnterior);
    t.janela.log(QStringLiteral("String Lida Atual = ") + m);
    Leitura l = Leitura::doTexto(leitura);
    l.erro = erro;
    return l;
}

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
    QPointer<devices::TServerSocket> servidor = ssServerAutomatizacao_;
    auto enviar = [servidor, resposta](const ContextoEstacao* ctx) {
        QTcpSocket* alvo = nullptr;
        if (servidor) {
            for (QTcpSocket* c : servidor->clients()) {
                if (c->state() == QAbstractSocket::ConnectedState) {
                    alvo = c;
                    break;
                }
            }
        }
        if (!alvo) {
            // The controller is gone; the box is recorded either way.
            if (ctx) ctx->log(QStringLiteral("Resposta não enviada, nenhum controlador conectado: ") + resposta);
            return;
        }
        alvo->write(platform::toAnsi(resposta));
    };
    if (t.janela.naJanela)
        t.janela.naJanela([enviar, ctx = &t.janela] { enviar(ctx); });
    else
        platform::queue([enviar] { enviar(nullptr); });
}

void FonteTorfresma::DesconectarThread() { devices::FecharDispositivo(ssServerAutomatizacao_.data()); }

void FonteTorfresma::fecharDispositivos() {
    QPointer<devices::TServerSocket> servidor = ssServerAutomatizacao_;
    platform::queue([servidor] {
        devices::FecharDispositivo(servidor.data());
        if (servidor) servidor->deleteLater();
    });
}

}  // namespace station
