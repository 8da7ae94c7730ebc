#include "station/FonteAplipack.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "devices/Portas.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"
#include "station/EntradaControlador.h"
#include "station/ChecagemCaixa.h"
#include "station/ErroCaixa.h"
#include "station/LeituraNumero.h"

namespace station {

namespace {

// Prefixes "0" up to the width; a text that long already stays as it is.
QString CompletarZeros(const QString& texto, int largura) {
    return texto.size() >= largura ? texto : QString(largura - texto.size(), QLatin1Char('0')) + texto;
}

// The controller writes kilograms as digits with "." whatever the station's number format;
// nothing when the field is anything else (a sign, an exponent, a stray character).
std::optional<double> quilos(const QString& campo) {
    const QString t = campo.trimmed();
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    if (!decimal.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double kg = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(kg)) return std::nullopt;
    return kg;
}

}  // namespace

FonteAplipack::~FonteAplipack() = default;

std::unique_ptr<FonteAplipack> FonteAplipack::configurar(ExecucaoLeitura& t, QObject* dono, const QString& host,
                                                         int porta) {
    std::unique_ptr<FonteAplipack> f(new FonteAplipack);
    auto* cliente = new devices::TClientSocket(dono);
    f->ssClientAutomatizacao_ = cliente;
    auto* entradas = new QObject(cliente);
    f->entradas_ = entradas;
    const auto log = t.janela.Monitoragem;  // the window's: it outlives the client it owns
    const auto registrar = [log](const QString& texto) {
        if (log) log(texto);
    };
    // Each connection has its own entry: what one connection left unfinished dies with it.
    const std::shared_ptr<FilaControlador> fila = f->fila_;
    auto atual = std::make_shared<QPointer<EntradaControlador>>();
    auto numero = std::make_shared<std::uint64_t>(0);
    QObject::connect(cliente, &devices::TClientSocket::connected, entradas, [=] {
        if (*atual) (*atual)->encerrar();
        *atual = new EntradaControlador(
            ++*numero, fila, registrar, [cliente](bool pausar) { cliente->setLeituraPausada(pausar); }, entradas);
    });
    QObject::connect(cliente, &devices::TClientSocket::read, entradas, [atual](const QString& texto) {
        if (*atual) (*atual)->receber(texto);
    });
    QObject::connect(cliente, &devices::TClientSocket::disconnected, entradas, [cliente, atual] {
        if (*atual) (*atual)->encerrar(cliente->lerRestante());
        *atual = nullptr;
    });
    // The health strip sees the connection come and go, and each failed attempt.
    const auto estado = t.janela.estadoDispositivo;  // the window's, like the log
    const auto informar = [estado](EstadoDispositivo e, const QString& detalhe) {
        if (estado) estado(Dispositivo::Controlador, e, detalhe);
    };
    QObject::connect(cliente, &devices::TClientSocket::connected, entradas,
                     [informar] { informar(EstadoDispositivo::Conectado, {}); });
    QObject::connect(cliente, &devices::TClientSocket::disconnected, entradas,
                     [informar] { informar(EstadoDispositivo::Reconectando, QStringLiteral("Conexão encerrada pelo controlador")); });
    QObject::connect(cliente, &devices::TClientSocket::error, entradas,
                     [informar](QAbstractSocket::SocketError, const QString& mensagem) {
                         informar(EstadoDispositivo::Reconectando, mensagem);
                     });

    // A controller that restarts comes back: try again while the station runs.
    auto* reconexao = new QTimer(cliente);
    f->reconexao_ = reconexao;
    reconexao->setSingleShot(true);
    reconexao->setInterval(kReconexaoMs);
    const auto tentarDeNovo = [cliente, reconexao] {
        if (cliente->state() == QAbstractSocket::UnconnectedState && !reconexao->isActive()) reconexao->start();
    };
    QObject::connect(cliente, &devices::TClientSocket::disconnected, reconexao, tentarDeNovo);
    QObject::connect(cliente, &devices::TClientSocket::error, reconexao, tentarDeNovo);
    QObject::connect(reconexao, &QTimer::timeout, cliente, [cliente] {
        try {
            cliente->open();
        } catch (const devices::EComPort&) {
            // The address is wrong: the operator was told when the process started.
        }
    });

    cliente->close(250);
    cliente->setHost(host);
    cliente->setPort(porta);
    try {
        cliente->open();
    } catch (const devices::EComPort& e) {
        platform::showWarning(QStringLiteral("Não foi possível abrir a porta de comunicação \"") +
                              QString::fromUtf8(e.what()));
        return f;
    }
    devices::VerificarConexaoSocket(*cliente);
    return f;
}

Leitura FonteAplipack::GetValue(ExecucaoLeitura& t, std::stop_token parar, const std::function<void()>&) {
    t.janela.log(QStringLiteral("Inicio GetValue"));
    QString m;
    while (m.isEmpty() || m == vControleValor) {
        std::optional<MensagemControlador> recebida = fila_->tirar(parar);
        if (!recebida) return Leitura{};
        if (fila_->houveRecusa()) retomarEntradas(t);
        m = recebida->texto.trimmed();
    }
    t.janela.log(QStringLiteral("Retorno PLC: ") + Leitura::cortada(m));
    // A message taken is a box: it is handled even when a stop came meanwhile.
    vControleValor = m;
    if (m.size() > Leitura::kTamanhoMaximo) return Leitura::longaDemais(m);
    if (m.contains(QLatin1String("NO LEIDO"))) return Leitura::falha(kErro0023);

    const QString codigo = m.mid(2, 7);
    const QString produto = m.mid(10, 6);
    const QString marcas = m.mid(16, 3);
    const std::optional<double> kg = quilos(m.mid(20, 5));
    // A malformed message fails its box with its text in the journal; the line goes on.
    if (!kg) {
        t.janela.log(QStringLiteral("Peso inválido na mensagem: ") + m);
        return Leitura::falha(kErro0002, m);
    }
    const QString peso = textoGramas(*kg);

    t.Q_Aux.close();
    t.Q_Aux.setSql(textoSql(QStringLiteral("pre_etiqueta_alfa")));
    t.Q_Aux.setParam("vIdAlfanumerico", codigo.isEmpty() ? QStringLiteral("0") : codigo);
    t.Q_Aux.open();
    if (t.Q_Aux.eof()) return Leitura::falha(kErro0004);
    const QString idPreEtiqueta = sql::numberToText(t.Q_Aux.field("ID_PRE_ETIQUETA").asFloat());
    const int linha = static_cast<int>(t.Q_Aux.field("ID_LINHA_PRODUCAO").asInteger());
    int imprimeEtiquetaErro = 0;
    if (const ErroCaixa erro = ChecarLinha(t, linha, imprimeEtiquetaErro); !erro.vazio()) {
        Leitura l = Leitura::falha(erro);
        l.linhaProducao = linha;
        return l;
    }
    if (!soDigitos(produto)) {
        t.janela.log(QStringLiteral("Produto inválido na mensagem: ") + m);
        Leitura l = Leitura::falha(kErro0001, m);
        l.linhaProducao = linha;
        l.imprimeEtiquetaErro = imprimeEtiquetaErro;
        return l;
    }
    // The journal keeps the reading as the other lines write it.
    Leitura l = Leitura::doTexto(CompletarZeros(sql::numberToText(lerNumero(produto)), 9) +
                                 CompletarZeros(idPreEtiqueta, 10) + QStringLiteral("R1") + marcas +
                                 QStringLiteral("%") + peso + QStringLiteral("g"));
    l.linhaProducao = linha;
    l.imprimeEtiquetaErro = imprimeEtiquetaErro;
    return l;
}

void FonteAplipack::retomarEntradas(ExecucaoLeitura& t) { RetomarEntradas(t.janela, entradas_.data()); }

void FonteAplipack::DesconectarThread() {
    delete reconexao_.data();
    devices::FecharDispositivo(ssClientAutomatizacao_.data());
}

void FonteAplipack::fecharDispositivos() {
    QPointer<devices::TClientSocket> cliente = ssClientAutomatizacao_;
    QPointer<QTimer> reconexao = reconexao_;
    platform::queue([cliente, reconexao] {
        delete reconexao.data();
        devices::FecharDispositivo(cliente.data());
        if (cliente) cliente->deleteLater();
    });
}

}  // namespace station
