#include "station/FonteLeitorSerial.h"

#include <chrono>
#include <stdexcept>

#include "database/Korva.h"
#include "devices/DeteccaoBalanca.h"
#include "devices/LeituraGenerica.h"
#include "devices/Portas.h"
#include "devices/TextoParaNumero.h"
#include "platform/Exceptions.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"
#include "station/ChecagemCaixa.h"
#include "station/ErroCaixa.h"
#include "station/LeituraNumero.h"

namespace station {

namespace {

const QString kSemBalancas = QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.");
const QString kLeituraAnteriorDescartada = QStringLiteral("Leitura de antes do início descartada: ");
const QString kFilaLeitorCheia = QStringLiteral("Fila do leitor cheia: a leitura mais antiga foi descartada");
const QString kLeituraRepetida = QStringLiteral("Leitura repetida descartada: ");
const QString kLeituraNaParada = QStringLiteral("Leitura não processada, processo parado: ");
const QString kLeituraLongaDemais = QStringLiteral("Leitura longa demais do leitor (%1 caracteres): ");
const QString kLeituraSemFimDescartada = QStringLiteral("Leitura do leitor sem fim descartada (%1 caracteres): ");
const QString kPesagemInterrompida = QStringLiteral("Pesagem interrompida pela parada, caixa não gravada: ");

QString caracter(int codigo) { return codigo == 0 ? QString() : QString(QChar(codigo)); }

}  // namespace

FonteLeitorSerial::~FonteLeitorSerial() = default;

std::unique_ptr<FonteLeitorSerial> FonteLeitorSerial::configurar(ExecucaoLeitura& t, QObject* dono) {
    std::unique_ptr<FonteLeitorSerial> f(new FonteLeitorSerial);
    f->correio_ = t.janela.correio;
    CaixasCorreio* correio = t.janela.correio;

    // Codes of an earlier run belong to boxes that run never took; this run's devices are not up yet.
    while (correio->vRetornoComPortLeitor.size() > 0)
        t.janela.log(kLeituraAnteriorDescartada + correio->vRetornoComPortLeitor.take());

    f->ComPortLeitor_ = new devices::TComPort(dono);
    f->DataPacketLeitor_ = new devices::TComDataPacket(dono);
    QObject::connect(f->DataPacketLeitor_, &devices::TComDataPacket::packet, dono,
                     [correio, log = t.janela.Monitoragem](const QString& texto) {
                         if (!correio->vRetornoComPortLeitor.push(texto.trimmed()) && log) log(kFilaLeitorCheia);
                     });
    // A code too long for the splitter is still a box read wrong (its start is enough to fail
    // it); one dropped without an end is said in the log.
    QObject::connect(f->DataPacketLeitor_, &devices::TComDataPacket::oversizedPacket, dono,
                     [correio, log = t.janela.Monitoragem](const QString& inicio, qint64 tamanho) {
                         if (log) log(kLeituraLongaDemais.arg(tamanho) + Leitura::cortada(inicio));
                         if (!correio->vRetornoComPortLeitor.push(inicio.trimmed()) && log) log(kFilaLeitorCheia);
                     });
    QObject::connect(f->DataPacketLeitor_, &devices::TComDataPacket::discarded, dono,
                     [log = t.janela.Monitoragem](const QString& inicio, qint64 tamanho) {
                         if (log) log(kLeituraSemFimDescartada.arg(tamanho) + Leitura::cortada(inicio));
                     });

    const int empresa = static_cast<int>(t.janela.linha.real("CODIGO_EMPRESA"));
    const QString estacao = database::NomeTerminal();
    t.Q_Balanca.close();
    t.Q_Balanca.setParam("NOME_ESTACAO", estacao);
    t.Q_Balanca.setParam("CODIGO_EMPRESA", empresa);
    t.Q_Balanca.open();
    if (t.Q_Balanca.eof()) {
        platform::showWarning(kSemBalancas);
        throw platform::SilentAbort();
    }

    f->ComPortBalanca_ = new devices::TComPort(dono);
    f->DataPacketBalanca_ = new devices::TComDataPacket(dono);
    f->DataPacketBalanca_->setMaxBufferSize(4096);
    QObject::connect(f->DataPacketBalanca_, &devices::TComDataPacket::packet, dono,
                     [correio](const QString& texto) { correio->vRetornoComPortBalanca.set(texto.trimmed()); });
    f->ssClientBalanca_ = new devices::TClientSocket(dono);
    QObject::connect(f->ssClientBalanca_, &devices::TClientSocket::read, dono,
                     [correio](const QString& texto) { correio->vRetornossClientBalanca.set(texto); });

    f->parametroPeriferico_ = devices::CarregarParametrizacaoPeriferico(
        empresa, estacao, static_cast<int>(t.Q_Balanca.field("ID_PARAMETRO_BALANCA_ITEM").asInteger()));
    f->indiceBalanca_ = t.Q_Balanca.field("INDICE").value();
    f->CriaListaBalanca(t, empresa, estacao, dono);
    f->SetarConfiguracaoLeitor();
    if (f->parametroPeriferico_.TipoRotinaBalanca == QLatin1String("G")) f->SetarConfiguracaoBalancaGenerica();
    f->pesagemAtiva_ = false;
    f->SetarConfiguracaoBalanca(t);
    return f;
}

void FonteLeitorSerial::CriaListaBalanca(ExecucaoLeitura& t, int empresa, const QString& estacao, QObject* dono) {
    if (!FListaDeBalanca_.empty()) return;
    t.Q_ListaBalanca.close();
    t.Q_ListaBalanca.setParam("CODIGO_EMPRESA", empresa);
    t.Q_ListaBalanca.setParam("NOME_ESTACAO", estacao);
    t.Q_ListaBalanca.open();
    for (; !t.Q_ListaBalanca.eof(); t.Q_ListaBalanca.next()) {
        const devices::TParametrizacaoPeriferico item = devices::CarregarParametrizacaoPeriferico(
            empresa, estacao, static_cast<int>(t.Q_ListaBalanca.field("ID_PARAMETRO_BALANCA_ITEM").asInteger()));
        if (item.balancaComunicacao == QLatin1String("S"))
            FListaDeBalanca_.emplace_back(new devices::TComPort(dono));
        else if (item.balancaComunicacao == QLatin1String("I"))
            FListaDeBalanca_.emplace_back(new devices::TClientSocket(dono));
    }
}

void FonteLeitorSerial::informar(ExecucaoLeitura& t, Dispositivo d, EstadoDispositivo estado, const QString& detalhe) {
    const auto it = informados_.find(d);
    if (it != informados_.end() && it->second == estado) return;
    informados_[d] = estado;
    t.janela.informarDispositivo(d, estado, detalhe);
}

QObject* FonteLeitorSerial::BalancaDaLista(int indice) const {
    if (indice < 0 || indice >= static_cast<int>(FListaDeBalanca_.size())) return nullptr;
    return FListaDeBalanca_[static_cast<size_t>(indice)];
}

void FonteLeitorSerial::SetarConfiguracaoLeitor() {
    devices::AbrirPortaLeitor(ComPortLeitor_.data(), DataPacketLeitor_, parametroPeriferico_);
}

void FonteLeitorSerial::SetarConfiguracaoBalancaGenerica() {
    const auto& p = parametroPeriferico_;
    const auto curto = [](std::int32_t v) { return static_cast<std::int16_t>(v); };
    objBalanca_.setPosicaoCaracterEstabilizacao(curto(p.PosicoesInicioEstab));
    objBalanca_.setCaracterPesoEstavel(p.CaracterEstab);
    objBalanca_.setPosicaoInicioPeso(curto(p.PosicoesInicioPeso));
    objBalanca_.setTamanhoPeso(curto(p.TamanhoString));
    objBalanca_.setCasasDecimaisPeso(curto(p.NumeroDecimais));
    objBalanca_.setUtilizaEstabilizacaoBalanca(curto(p.UtilizaEstabilizacaoBalanca));
    objBalanca_.setQuantidadeVerificacoesPeso(curto(p.QuantidadeVerificacaoPeso));
    objBalanca_.setUtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
    objBalanca_.setTamanhoBuffer(curto(p.TamanhoBuffer));
    objBalanca_.setCaracterInicioString(p.CaracterInicio);
    // A network scale without a start character is cut at its end character.
    objBalanca_.setCaracterFimString(p.CaracterFim);
}

void FonteLeitorSerial::SetarConfiguracaoBalanca(ExecucaoLeitura& t) {
    const QString comunicacao = parametroPeriferico_.balancaComunicacao;
    if (comunicacao == QLatin1String("S")) {
        devices::FecharDispositivo(ssClientBalanca_.data());
        auto* porta = qobject_cast<devices::TComPort*>(BalancaDaLista(static_cast<int>(indiceBalanca_.toInt())));
        if (!porta) {
            // The default scale's port is not among the station's serial scales: no scale.
            platform::showWarning(devices::MensagemPortaIndisponivel(parametroPeriferico_.SerialBalanca.PortaComunicacao));
            return;
        }
        ComPortBalanca_ = porta;
        DataPacketBalanca_->setComPort(porta);
        DataPacketBalanca_->setStartString(caracter(parametroPeriferico_.CaracterInicio));
        DataPacketBalanca_->setStopString(caracter(parametroPeriferico_.CaracterFim));
        if (porta->connected()) porta->close();
        devices::AbrirPortaBalanca(porta, parametroPeriferico_);
        parametroPeriferico_.id_parametro_balanca_item =
            t.Q_Balanca.field("ID_PARAMETRO_BALANCA_ITEM").value();
        devices::DetectarPortaBalanca(parametroPeriferico_, *porta);
    } else if (comunicacao == QLatin1String("I")) {
        if (ssClientBalanca_->active()) return;
        devices::FecharDispositivo(ComPortBalanca_.data());
        devices::AbrirPortaBalanca(ssClientBalanca_.data(), parametroPeriferico_);
        devices::VerificarConexaoSocket(*ssClientBalanca_);
    }
}

Leitura FonteLeitorSerial::GetValue(ExecucaoLeitura& t, std::stop_token parar,
                                    const std::function<void()>& sincronizar) {
    t.janela.log(QStringLiteral("Inicio GetValue"));
    struct Limpeza {
        FonteLeitorSerial* f;
        ~Limpeza() { f->limparPortas(); }
    } limpeza{this};

    const std::optional<QString> lido = proximoCodigo(t, parar);
    if (!lido) return {};
    const QString codigo = *lido;
    informar(t, Dispositivo::Leitor, EstadoDispositivo::Conectado);
    if (codigo.size() != 25) return Leitura::falha(kErro0019.com(Leitura::cortada(codigo)), kLeituraZerada);

    // The weighing window is the pre-label's line's: the pre-label and the line are looked up
    // before the scale is read.
    const QString id = codigo.mid(9, 10);
    if (!Leitura::preEtiquetaLegivel(id) || id == QLatin1String("0000000000")) return Leitura::falha(kErro0001, codigo);
    t.Q_Aux.close();
    t.Q_Aux.setSql(textoSql(QStringLiteral("pre_etiqueta_leitura")));
    t.Q_Aux.setParam("id_pre_etiqueta", lerNumero(id));
    t.Q_Aux.open();
    if (t.Q_Aux.eof()) return Leitura::falha(kErro0004, codigo);
    const int linha = static_cast<int>(t.Q_Aux.field("ID_LINHA_PRODUCAO").asInteger());
    int imprimeEtiquetaErro = 0;
    if (const ErroCaixa erro = ChecarLinha(t, linha, imprimeEtiquetaErro); !erro.vazio()) {
        Leitura l = Leitura::falha(erro, codigo);
        l.linhaProducao = linha;
        return l;
    }
    vLimite_ = static_cast<int>(t.Q_LinhaProducao.field("TIMEOUT_PESAGEM").asInteger());

    if (sincronizar) sincronizar();
    const std::optional<QString> pesado = pesar(parar);
    if (!pesado) {
        // The box left the scale unweighed: nothing is recorded, and its pre-label reads again.
        t.janela.log(kPesagemInterrompida + codigo);
        return {};
    }
    const QString peso = *pesado;
    Leitura l;
    if (peso.isEmpty()) {
        informar(t, Dispositivo::Balanca, EstadoDispositivo::Falhou,
                 QStringLiteral("Nenhum peso na janela de pesagem da caixa ") + codigo);
        l = Leitura::falha(kErro0002, codigo);
    } else {
        informar(t, Dispositivo::Balanca, EstadoDispositivo::Conectado);
        const std::optional<double> kg = devices::TextoParaReal(peso);
        if (!kg) throw std::runtime_error(("'" + peso + "' não é um peso válido").toStdString());
        l = Leitura::doTexto(codigo + textoGramas(*kg) + QStringLiteral("g"));
    }
    l.linhaProducao = linha;
    l.imprimeEtiquetaErro = imprimeEtiquetaErro;
    return l;
}

// The reader's codes in the order read: one read while the previous box was in hand is the next
// box. Only the same code read again before its box was done (the reader saw the label twice) is
// dropped; read again later, it is a box of its own.
std::optional<QString> FonteLeitorSerial::proximoCodigo(ExecucaoLeitura& t, std::stop_token parar) {
    platform::MessageQueue& fila = correio_->vRetornoComPortLeitor;
    std::size_t lidosDuranteAnterior = fila.size();
    for (;;) {
        if (!fila.waitForValue(platform::MessageQueue::Clock::time_point::max(), parar)) return std::nullopt;
        const QString codigo = fila.take().trimmed();
        const bool duranteAnterior = lidosDuranteAnterior > 0;
        if (duranteAnterior) --lidosDuranteAnterior;
        if (codigo.isEmpty()) continue;
        if (duranteAnterior && codigo == codigoAnterior_) {
            t.janela.log(kLeituraRepetida + codigo);
            continue;
        }
        if (parar.stop_requested()) {
            t.janela.log(kLeituraNaParada + codigo);
            return std::nullopt;
        }
        codigoAnterior_ = codigo;
        return codigo;
    }
}

// The weighing window: exactly vLimite_ milliseconds of the scale's frames, starting without the
// previous box's weight or a piece of its last frame; the last weight decoded in the window is
// the box's. A stop ends the window without a weight: the box is not weighed whole.
std::optional<QString> FonteLeitorSerial::pesar(std::stop_token parar) {
    using Clock = platform::Mailbox::Clock;
    pesagemAtiva_ = true;
    objBalanca_.iniciarJanelaPesagem();
    const bool rede = parametroPeriferico_.balancaComunicacao == QLatin1String("I");
    platform::Mailbox& caixa = rede ? correio_->vRetornossClientBalanca : correio_->vRetornoComPortBalanca;
    caixa.clear();  // a frame from before the window belongs to no box
    const Clock::time_point fim = Clock::now() + std::chrono::milliseconds(vLimite_);
    const auto interrompida = [&] { return parar.stop_requested() || !pesagemAtiva_; };
    QString w;
    QString quadro;
    double kg = 0;  // the decoder's own copy; the box takes the weight from the reading
    while (Clock::now() < fim && !interrompida()) {
        if (!caixa.waitForValue(fim, parar)) continue;
        const QString texto = caixa.take();
        QString frame;
        if (rede) {
            objBalanca_.setUltimaLeituraBalanca(platform::DateTime::now());
            objBalanca_.geraStringLeitura(texto, quadro);
            frame = quadro;
            quadro.clear();
        } else {
            frame = texto.trimmed();
        }
        if (frame.isEmpty()) continue;
        const QString peso = devices::LeituraGenerica(frame, pesagemAtiva_, parametroPeriferico_.TempoEspera,
                                                      &objBalanca_, kg, parar);
        if (!peso.isEmpty()) w = peso;
    }
    const bool cortada = interrompida();
    pesagemAtiva_ = false;
    if (cortada) return std::nullopt;
    return w;
}

// What the scale sent during the box is dropped: the splitter's partial packet goes, not the
// port's own buffer (flushing a port under its read notification makes it report a resource error
// and stop reading). The reader's partial packet stays: it is the start of the next box's code.
void FonteLeitorSerial::limparPortas() {
    QPointer<devices::TComDataPacket> balanca = DataPacketBalanca_;
    platform::queue([balanca] {
        if (balanca) balanca->resetBuffer();
    });
}

void FonteLeitorSerial::DesconectarThread() {
    pesagemAtiva_ = false;
    devices::FecharDispositivo(ComPortLeitor_.data());
    devices::FecharDispositivo(ComPortBalanca_.data());
    devices::FecharDispositivo(ssClientBalanca_.data());
}

void FonteLeitorSerial::fecharDispositivos() {
    pesagemAtiva_ = false;
    QPointer<devices::TComPort> leitor = ComPortLeitor_;
    QPointer<devices::TComPort> balanca = ComPortBalanca_;
    QPointer<devices::TClientSocket> rede = ssClientBalanca_;
    platform::queue([leitor, balanca, rede] {
        devices::FecharDispositivo(leitor.data());
        devices::FecharDispositivo(balanca.data());
        devices::FecharDispositivo(rede.data());
    });
}

}  // namespace station
