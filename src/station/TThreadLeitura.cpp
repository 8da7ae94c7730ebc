#include "station/TThreadLeitura.h"

#include <exception>
#include <optional>
#include <type_traits>

#include "database/Korva.h"
#include "sql/Connection.h"
#include "sql/Database.h"
#include "sql/EsperaBanco.h"
#include "sql/Error.h"
#include "sql/Value.h"
#include "station/ChecagemCaixa.h"
#include "station/DespachoEtiqueta.h"
#include "station/ErroCaixa.h"
#include "station/FonteAsuan.h"
#include "station/OrdemProducao.h"
#include "station/RegistroProducao.h"
#include "station/VerificarPerifericos.h"

namespace station {

QString OrigemDoProcesso(const QString& tipo) {
    if (tipo == QLatin1String("D")) return QStringLiteral("P");
    if (tipo == QLatin1String("E") || tipo == QLatin1String("M") || tipo == QLatin1String("I") ||
        tipo == QLatin1String("T"))
        return tipo;
    return {};
}

TThreadLeitura::TThreadLeitura(ContextoEstacao& j, QObject* dono) : ExecucaoLeitura(j) {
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
    : ExecucaoLeitura(j), fonte_(std::move(fonte)), separacao_(std::move(sorteio)) {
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

// A database another session holds is waited for; the operator sees why the line stands.
void TThreadLeitura::avisarEsperaBanco(bool aguardando) {
    // A line that pauses for the database has said so once; its tries say nothing more.
    if (pausado_) return;
    janela.log(aguardando ? QStringLiteral("Banco de dados ocupado: aguardando") : QStringLiteral("Banco de dados liberado"));
    janela.informarDispositivo(Dispositivo::Banco,
                               aguardando ? EstadoDispositivo::Aguardando : EstadoDispositivo::Conectado,
                               aguardando ? QStringLiteral("Banco de dados ocupado por outra sessão") : QString());
    if (!janela.naJanela) return;
    const QString texto = aguardando ? kTextoAguardandoBanco : fonte_->textoAguardando();
    janela.naJanela([ctx = &janela, texto] {
        if (ctx->mostrarStatus) ctx->mostrarStatus(texto);
    });
}

template <class Passo>
auto TThreadLeitura::comBanco(Passo&& passo) -> decltype(passo()) {
    for (;;) {
        try {
            if constexpr (std::is_void_v<decltype(passo())>) {
                passo();
                retomarBanco();
                return;
            } else {
                auto r = passo();
                retomarBanco();
                return r;
            }
        } catch (const sql::UnavailableError& erro) {
            if (!pausarPeloBanco(erro)) throw;
        }
    }
}

bool TThreadLeitura::pausarPeloBanco(const std::exception& erro) {
    if (!pausado_) {
        pausado_ = true;
        const QString motivo = QString::fromUtf8(erro.what());
        janela.log(QStringLiteral("Banco de dados indisponível, linha em pausa: ") + motivo);
        janela.informarDispositivo(Dispositivo::Banco, EstadoDispositivo::Falhou,
                                   QStringLiteral("Banco de dados indisponível: ") + motivo);
        if (janela.naJanela)
            janela.naJanela([ctx = &janela] {
                if (ctx->mostrarStatus) ctx->mostrarStatus(kTextoBancoIndisponivel);
            });
    }
    return !waitFor(std::chrono::milliseconds(kPausaBancoMs));
}

void TThreadLeitura::retomarBanco() {
    if (!pausado_) return;
    pausado_ = false;
    janela.log(QStringLiteral("Banco de dados respondeu: linha retomada"));
    janela.informarDispositivo(Dispositivo::Banco, EstadoDispositivo::Conectado);
    Aguardando();
}

void TThreadLeitura::execute() {
    sql::definirAvisoEspera([this](bool aguardando) { avisarEsperaBanco(aguardando); });
    janela.informarDispositivo(Dispositivo::Banco, EstadoDispositivo::Conectado);
    Aguardando();
    FStringAnterior.clear();
    while (!terminated()) {
        try {
            turno();
        } catch (const std::exception&) {
            break;  // recorded by the turn
        }
    }
    fimDoCiclo();
    sql::definirAvisoEspera({});
}

Caixa TThreadLeitura::turno() {
    LimparLeitura();
    Caixa c;
    c.vImprimiEtiquetaErro = vImprimiEtiquetaErro;
    try {
        c.leitura = fonte_->GetValue(*this, stopToken(), [this] { Sincronizar(); });
        c.vERRO = c.leitura.erro;
        if (c.leitura.linhaProducao != 0) c.vLinhaProducao = c.leitura.linhaProducao;
        if (c.leitura.imprimeEtiquetaErro) c.vImprimiEtiquetaErro = *c.leitura.imprimeEtiquetaErro;
        if (!c.leitura.vazia()) {
            janela.log(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + c.FRetorno());
            Sincronizar();
            if (fonte_->lembraLeituraAnterior()) FStringAnterior = c.FRetorno();
            if (c.vERRO.vazio()) {
                // The checks write nothing but the lot, which they write as one unit: a box whose
                // checks the database cut short is checked again from its reading.
                const Caixa lida = c;
                comBanco([&] {
                    c = lida;
                    lerCaixa(c);
                });
            }
            if (c.vERRO.vazio()) gravarCaixa(c);
        }
        if (!c.vERRO.vazio()) gravarFalha(c);
        // The shift's summary hears of each box's outcome, from the values the turn has.
        if (!c.leitura.vazia() || !c.vERRO.vazio()) janela.informarCaixa(c.vERRO.codigo);
    } catch (const std::exception& e) {
        erroGeral(c, QString::fromUtf8(e.what()));
        janela.informarCaixa(c.vERRO.codigo);
        throw;
    }
    return c;
}

// Checks the box in order: its reading, its process, its order item, its weights and pieces,
// its lot. The first error wins.
void TThreadLeitura::lerCaixa(Caixa& c) {
    ChecarLeitura(*this, c, fonte_->exigeQuantidadePecas());
    if (!c.vERRO.vazio()) return;

    c.Operacao = Q_LinhaProducao.field("TIPO_PROCESSO").asString();
    c.v_origem = c.Operacao;
    // A process type without an origin letter keeps the one the run had.
    const QString origem = OrigemDoProcesso(c.Operacao);
    if (!origem.isEmpty()) Origem = origem;
    c.Origem = Origem;

    // The warehouse of the process, else the line's, else the one of the order list the previous
    // lookup left; a first box without either has none (0) instead of failing.
    if (janela.processo.real("CODIGO_ALMOXARIFADO") > 0)
        c.codigo_almoxarifado = janela.processo.real("CODIGO_ALMOXARIFADO");
    else if (!Q_LinhaProducao.field("CODIGO_ALMOXARIFADO_PRODUCAO").isNull())
        c.codigo_almoxarifado = Q_LinhaProducao.field("CODIGO_ALMOXARIFADO_PRODUCAO").asFloat();
    else if (Q_OrdemProducao.isOpen() && !Q_OrdemProducao.eof())
        c.codigo_almoxarifado = Q_OrdemProducao.field("CODIGO_ALMOXARIFADO").asFloat();

    if (utiliza_rendimento.isNull() || utiliza_rendimento.toString().isEmpty()) {
        const sql::Value v = database::LerConfiguracao(QStringLiteral("utiliza_rendimento"));
        utiliza_rendimento = v.isNull() ? sql::Value(0) : v;
    }

    CarregarDetalhesProduto(*this, c, c.FCodigoProduto);
    if (c.vERRO.vazio()) ChecarCaixa(*this, c);
    if (c.vERRO.vazio()) {
        // The lot's rows change together, so a box checked again after the database stopped
        // answering counts in its lot once.
        sql::Transaction tx(*sql::Database::byName(QStringLiteral("data_base")).connection());
        separacao_.aplicar(*this, c);
        tx.commit();
    }
}

// A good box: its label is filled and printed first, and only a label that went out makes the
// box final (box record, order item, journal row as one unit); then the window and the controller
// are told. A box whose label did not go out leaves only its failure's row.
void TThreadLeitura::gravarCaixa(Caixa& c) {
    comBanco([&] { PrepararLoteEntrada(*this, c); });
    janela.log(QStringLiteral("Gerando Numero Caixa"));
    const QString numero = comBanco([&] { return GerarNumeroCaixaLinha(*this, c); });
    janela.log(QStringLiteral("Gerado Numero Caixa:") + numero);
    const double idLoteEntrada = c.vIdLoteEntrada;
    if (numero.isEmpty()) {
        // Without a number the box cannot be labelled: nothing is recorded as produced, and the
        // failed box's own row is the one row it leaves.
        c.vIdLoteEntrada = 0;
        c.vERRO = kErro9992;
        return;
    }
    const Caixa antes = c;
    std::optional<labels::TEtiqueta> etq;
    try {
        etq = comBanco([&] {
            c = antes;
            return PrepararEtiquetaCaixa(*this, c, 1, numero, [&] { EscreverCaixa(*this, c, numero); });
        });
    } catch (...) {
        // Nothing of the box was kept: no row may name the box record it did not get.
        c.vIdLoteEntrada = 0;
        throw;
    }
    if (!etq || !GerarEtiquetaCaixa(*this, c, *etq)) {
        c.vIdLoteEntrada = 0;
        return;
    }
    // The label is out: the box is recorded whatever the database makes it wait.
    const Caixa impressa = antes;
    try {
        comBanco([&] {
            c = impressa;
            c.vIdLoteEntrada = idLoteEntrada;
            RegistrarCaixa(*this, c, numero);
        });
    } catch (const sql::UnavailableError& e) {
        throw sql::Error(QStringLiteral("Caixa ") + numero +
                         QStringLiteral(" etiquetada e não gravada: o banco de dados não respondeu (") +
                         QString::fromUtf8(e.what()) + u')');
    }
    fonte_->responder(*this, Desfecho{Desfecho::Tipo::Gravada, {}});
    Aguardando();
    ExecutaBotaoAtualizar();
    // Only a box that stayed recorded moves its item on.
    if (c.progresso) janela.informarProgresso(*c.progresso);
}

void TThreadLeitura::gravarFalha(Caixa& c) {
    if (fonte_->lembraLeituraAnterior()) FStringAnterior = c.FRetorno();
    const QString id = comBanco([&] { return InserirProducaoErro(*this, c); });
    if (c.vImprimiEtiquetaErro == 1 && janela.ImpressaoErro) {
        const double layout = LayoutEtiquetaErro(*this, c);
        // Without a layout the job could only stop on a message the operator has to close.
        if (layout > 0)
            janela.ImpressaoErro(1, id, c.idioma_padrao, layout);
        else
            janela.log(QStringLiteral("Etiqueta de erro não impressa: a linha da caixa não tem layout de erro"));
    }
    fonte_->responder(*this, Desfecho{Desfecho::Tipo::Falha, c.vERRO});
    Aguardando();
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::erroGeral(Caixa& c, const QString& mensagem) {
    janela.log(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    c.vERRO = kErro9999.com(mensagem);
    try {
        fonte_->responder(*this, Desfecho{Desfecho::Tipo::ErroGeral, c.vERRO});
    } catch (const std::exception& e) {
        janela.log(QStringLiteral("Resposta de erro não enviada: ") + QString::fromUtf8(e.what()));
    }
    if (janela.vErroThread) *janela.vErroThread = true;
    try {
        InserirProducaoErroGeral(*this, c, mensagem);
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
