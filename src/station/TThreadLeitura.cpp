#include "station/TThreadLeitura.h"

#include <exception>

#include "database/Korva.h"
#include "devices/TextoParaNumero.h"
#include "sql/Value.h"
#include "station/ChecagemCaixa.h"
#include "station/DespachoEtiqueta.h"
#include "station/ErrosCaixa.h"
#include "station/FonteAsuan.h"
#include "station/LeituraNumero.h"
#include "station/OrdemProducao.h"
#include "station/RegistroProducao.h"
#include "station/VerificarPerifericos.h"

namespace station {

namespace {

const QString kRespostaOk = QStringLiteral("200: Transação OK");

}  // namespace

QString OrigemDoProcesso(const QString& tipo) {
    if (tipo == QLatin1String("D")) return QStringLiteral("P");
    if (tipo == QLatin1String("E") || tipo == QLatin1String("M") || tipo == QLatin1String("I") ||
        tipo == QLatin1String("T"))
        return tipo;
    return {};
}

TThreadLeitura::TThreadLeitura(ContextoEstacao& j, QObject* dono) : EstadoLeitura(j) {
    vEsteira = janela.linha.texto("FORNECEDOR_ESTEIRA_AUTOMAT");
    vImprimiEtiquetaErro = static_cast<int>(janela.linha.real("IMPRIME_ETIQUETA_ERRO"));
    CriarQuerys();
    prepararParametros();
    if (vEsteira == QLatin1String("Asuan"))
        fonte_ = FonteAsuan::configurar(*this);
    else
        fonte_ = VerificarPerifericos(*this, dono);
}

TThreadLeitura::TThreadLeitura(ContextoEstacao& j, std::shared_ptr<FonteLeitura> fonte,
                               SeparacaoLote::Sorteio sorteio)
    : EstadoLeitura(j), fonte_(std::move(fonte)), separacao_(std::move(sorteio)) {
    vEsteira = janela.linha.texto("FORNECEDOR_ESTEIRA_AUTOMAT");
    vImprimiEtiquetaErro = static_cast<int>(janela.linha.real("IMPRIME_ETIQUETA_ERRO"));
    CriarQuerys();
    prepararParametros();
}

TThreadLeitura::~TThreadLeitura() { terminateAndJoin(); }

// The thread's own production parameters start as the window's: those of the selected line's company.
void TThreadLeitura::prepararParametros() {
    Q_Parametros.setParam("codigo_empresa", janela.linha.real("CODIGO_EMPRESA"));
    Q_Parametros.open();
}

void TThreadLeitura::DesconectarThread() {
    if (fonte_) fonte_->DesconectarThread();
}

void TThreadLeitura::Aguardando() {
    if (!janela.naJanela) return;
    const QString texto = fonte_->textoAguardando();
    // Runs after this thread may be gone: it holds the source, not the thread.
    janela.naJanela([ctx = &janela, fonte = fonte_, texto] {
        if (ctx->mostrarStatus) ctx->mostrarStatus(texto);
        fonte->aoAguardar();
    });
}

void TThreadLeitura::Sincronizar() {
    if (!janela.naJanela) return;
    const QString texto = fonte_->textoSincronizar();
    janela.naJanela([ctx = &janela, fonte = fonte_, texto] {
        if (ctx->mostrarStatus) ctx->mostrarStatus(texto);
        fonte->aoSincronizar();
    });
}

void TThreadLeitura::ExecutaBotaoAtualizar() {
    if (!janela.naJanela) return;
    janela.naJanela([ctx = &janela] {
        if (ctx->atualizarLista) ctx->atualizarLista();
    });
}

void TThreadLeitura::execute() {
    Aguardando();
    FStringAnterior.clear();
    while (!terminated()) {
        try {
            turno();
        } catch (const std::exception& e) {
            erroGeral(QString::fromUtf8(e.what()));
            break;
        }
    }
    fimDoCiclo();
}

void TThreadLeitura::turno() {
    LimparLeitura();
    FRetorno = fonte_->GetValue(*this, stopToken(), [this] { Sincronizar(); });
    if (!FRetorno.isEmpty()) {
        janela.log(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + FRetorno);
        Sincronizar();
        if (fonte_->lembraLeituraAnterior()) FStringAnterior = FRetorno;
        if (vERRO.isEmpty()) lerCaixa();
        if (vERRO.isEmpty()) gravarCaixa();
    }
    if (!vERRO.isEmpty()) gravarFalha();
}

// Takes the reading apart and checks the box: pre-label, line, weight, pieces, order, limits,
// lots. The first error wins.
void TThreadLeitura::lerCaixa() {
    const QString codigo = FRetorno.mid(0, 9);
    FCodigoProduto = codigo.trimmed().isEmpty() ? QString() : sql::numberToText(lerNumero(codigo));
    if (FCodigoProduto.isEmpty() || FCodigoProduto == QLatin1String("0")) {
        vERRO = kErro0001;
        return;
    }
    FNumeroCaixa = FRetorno.mid(9, 10);
    if (FNumeroCaixa.isEmpty() || FNumeroCaixa == QLatin1String("0000000000")) {
        vERRO = kErro0001;
        return;
    }

    Q_Aux.close();
    Q_Aux.setSql(textoSql(QStringLiteral("caixa_ja_utilizada")));
    Q_Aux.setParam("id_pre_etiqueta", devices::TextoParaNumero(FNumeroCaixa, 0));
    Q_Aux.open();
    if (!Q_Aux.eof()) {
        vERRO = kErro0005;
        return;
    }

    Q_Aux.close();
    Q_Aux.setSql(textoSql(QStringLiteral("pre_etiqueta_linha")));
    Q_Aux.setParam("id_pre_etiqueta", lerNumero(FNumeroCaixa));
    Q_Aux.open();
    if (Q_Aux.eof()) {
        vERRO = kErro0004;
        return;
    }
    vLinhaProducao = static_cast<int>(Q_Aux.field("ID_LINHA_PRODUCAO").asInteger());
    vEmpresa = Q_Aux.field("CODIGO_EMPRESA").asFloat();
    const bool amostraPendente = Q_Aux.field("AMOSTRA").asString() == QLatin1String("S") &&
                                 Q_Aux.field("DATA_COLETA_AMOSTRA").isNull();
    Q_LinhaProducao.close();
    Q_LinhaProducao.setParam("id_linha_producao", vLinhaProducao);
    Q_LinhaProducao.open();
    if (Q_LinhaProducao.eof())
        vERRO = kErro0014;
    else
        vImprimiEtiquetaErro = static_cast<int>(Q_LinhaProducao.field("IMPRIME_ETIQUETA_ERRO").asInteger());
    if (amostraPendente) vERRO = kErro0018;
    if (!vERRO.isEmpty()) return;

    Q_Aux.close();
    Q_Aux.setSql(textoSql(QStringLiteral("empresa_sif")));
    Q_Aux.setParam("codigo_empresa", vEmpresa);
    Q_Aux.open();
    codigoSIF = Q_Aux.eof() ? 0 : static_cast<int>(Q_Aux.field("SIF").asInteger());

    FTemperatura = FRetorno.mid(19, 1);
    FTipoLinha = FRetorno.mid(20, 1);
    FPeso = FRetorno.mid(25);
    FPeso.remove(FPeso.indexOf(QLatin1Char('g')), FPeso.contains(QLatin1Char('g')) ? 1 : 0);
    const std::optional<double> gramas = devices::TextoParaReal(FPeso);
    Peso_Gravar = gramas ? *gramas / 1000.0 : 0;
    if (Peso_Gravar <= 0) {
        vERRO = kErro0002;
        return;
    }

    FPecas = FRetorno.mid(22, 2);
    if (fonte_->exigeQuantidadePecas() && (FPecas.isEmpty() || FPecas == QLatin1String("00"))) {
        vERRO = kErro0010;
        return;
    }

    Operacao = Q_LinhaProducao.field("TIPO_PROCESSO").asString();
    v_origem = Operacao;
    const QString origem = OrigemDoProcesso(Operacao);
    if (!origem.isEmpty()) Origem = origem;

    // The warehouse of the process, else the line's, else the previous box's order's; a first
    // box without either has none (0) instead of failing.
    if (janela.processo.real("CODIGO_ALMOXARIFADO") > 0)
        codigo_almoxarifado = janela.processo.real("CODIGO_ALMOXARIFADO");
    else if (!Q_LinhaProducao.field("CODIGO_ALMOXARIFADO_PRODUCAO").isNull())
        codigo_almoxarifado = Q_LinhaProducao.field("CODIGO_ALMOXARIFADO_PRODUCAO").asFloat();
    else if (Q_OrdemProducao.isOpen() && !Q_OrdemProducao.eof())
        codigo_almoxarifado = Q_OrdemProducao.field("CODIGO_ALMOXARIFADO").asFloat();
    else
        codigo_almoxarifado = 0;

    producao = reprocessa = reimpressao = false;
    if (utiliza_rendimento.isNull() || utiliza_rendimento.toString().isEmpty()) {
        const sql::Value v = database::LerConfiguracao(QStringLiteral("utiliza_rendimento"));
        utiliza_rendimento = v.isNull() ? sql::Value(0) : v;
    }

    CarregarDetalhesProduto(*this, FCodigoProduto);
    if (vERRO.isEmpty()) ChecarCaixa(*this);
    if (vERRO.isEmpty()) separacao_.aplicar(*this);
}

// A good box: box record, order item, journal row, label; then the window is told.
void TThreadLeitura::gravarCaixa() {
    PrepararLoteEntrada(*this);
    janela.log(QStringLiteral("Gerando Numero Caixa"));
    const QString numero = GerarNumeroCaixaLinha(*this);
    janela.log(QStringLiteral("Gerado Numero Caixa:") + numero);
    if (numero.isEmpty()) {
        // Without a number the box cannot be labelled: nothing is recorded as produced.
        vIdLoteEntrada = 0;
        InserirProducaoFalhaEtiqueta(*this);
        return;
    }
    InserirLoteEntrada(*this, numero);
    VerificaQuantidadeProduzida(*this);
    InserirProducaoCaixa(*this);
    if (!GerarEtiquetaCaixa(*this, 1, numero)) {
        InserirProducaoFalhaEtiqueta(*this);
        return;
    }
    fonte_->responder(*this, kRespostaOk);
    Aguardando();
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::gravarFalha() {
    if (fonte_->lembraLeituraAnterior()) FStringAnterior = FRetorno;
    const QString id = InserirProducaoErro(*this);
    if (vImprimiEtiquetaErro == 1 && janela.ImpressaoErro) janela.ImpressaoErro(1, id, idioma_padrao);
    fonte_->responder(*this, QStringLiteral("400: ") + vERRO);
    Aguardando();
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::erroGeral(const QString& mensagem) {
    janela.log(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    vERRO = kErro9999;
    try {
        fonte_->responder(*this, QStringLiteral("500: ") + vERRO + QStringLiteral("-") + mensagem);
    } catch (const std::exception& e) {
        janela.log(QStringLiteral("Resposta de erro não enviada: ") + QString::fromUtf8(e.what()));
    }
    if (janela.vErroThread) *janela.vErroThread = true;
    try {
        InserirProducaoErroGeral(*this, mensagem);
    } catch (const std::exception& e) {
        // The station stops either way; the log keeps why the row is missing.
        janela.log(QStringLiteral("ERRO ao gravar o erro geral: ") + QString::fromUtf8(e.what()));
    }
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::fimDoCiclo() {
    if (fonte_) fonte_->fecharDispositivos();
    janela.log(QStringLiteral("Finally do execute \"LiberaQuerys\""));
    LiberaQuerys();
    janela.log(QStringLiteral("Finally do execute \"Terminate\""));
    terminate();
}

}  // namespace station
