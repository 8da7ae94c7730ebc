#include "station/FonteAplipack.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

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

// The controller writes kilograms with "." whatever the station's number format.
double quilos(const QString& campo) {
    bool ok = false;
    const double kg = QLocale::c().toDouble(campo.trimmed(), &ok);
    if (!ok || !std::isfinite(kg)) throw std::runtime_error(("'" + campo + "' não é um peso válido").toStdString());
    return kg;
}

}  // namespace

FonteAplipack::~FonteAplipack() = default;

std::unique_ptr<FonteAplipack> FonteAplipack::configurar(ExecucaoLeitura& t, QObject* dono, const QString& host,
                                                         int porta) {
    std::unique_ptr<FonteAplipack> f(new FonteAplipack);
    CaixasCorreio* correio = t.janela.correio;
    f->correio_ = correio;
    auto* cliente = new devices::TClientSocket(dono);
    f->ssClientAutomatizacao_ = cliente;
    auto* entrada = new EntradaControlador(
        [correio](const QString& mensagem) { correio->vRetornossClientAutomatizacao.push(mensagem.trimmed()); },
        cliente);
    QObject::connect(cliente, &devices::TClientSocket::read, entrada, &EntradaControlador::receber);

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
    platform::MessageQueue& fila = correio_->vRetornossClientAutomatizacao;
    QString m;
    while (m.isEmpty() || m == vControleValor) {
        if (!fila.waitForValue(platform::MessageQueue::Clock::time_point::max(), parar)) return Leitura{};
        m = fila.take().trimmed();
    }
    t.janela.log(QStringLiteral("Retorno PLC: ") + m);
    // A message taken is a box: it is handled even when a stop came meanwhile.
    vControleValor = m;
    if (m.contains(QLatin1String("NO LEIDO"))) return Leitura::falha(kErro0023);

    const QString codigo = m.mid(2, 7);
    const QString produto = m.mid(10, 6);
    const QString marcas = m.mid(16, 3);
    const QString peso = textoGramas(quilos(m.mid(20, 5)));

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
    // The journal keeps the reading as the other lines write it.
    Leitura l = Leitura::doTexto(CompletarZeros(sql::numberToText(lerNumero(produto)), 9) +
                                 CompletarZeros(idPreEtiqueta, 10) + QStringLiteral("R1") + marcas +
                                 QStringLiteral("%") + peso + QStringLiteral("g"));
    l.linhaProducao = linha;
    l.imprimeEtiquetaErro = imprimeEtiquetaErro;
    return l;
}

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
