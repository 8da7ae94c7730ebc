/*
 * Takes a box from its query rows to a printed label in two steps. PrepararEtiquetaCaixa gathers
 * the record with registroDaCaixa and composes the labels against box data that is then rolled
 * back; GerarEtiquetaCaixa hands that record to a label job and waits for it within a limit. The
 * composed labels travel between them in etq.prontas, a failure in c.vERRO, and printer trouble is
 * also reported through informarDispositivo. Failed boxes take a separate path: LayoutEtiquetaErro
 * picks the layout and RegistroEtiquetaErro fills a smaller record.
 */
#include "station/DespachoEtiqueta.h"

#include <chrono>
#include <exception>
#include <thread>

#include "database/Korva.h"
#include "labels/ErroImpressao.h"
#include "labels/EtiquetasProntas.h"
#include "labels/NumeroCaixa.h"
#include "labels/SaidaImpressora.h"
#include "labels/TGeraEtiquetaTesteira.h"
#include "platform/Decimal.h"
#include "sql/Connection.h"
#include "sql/Database.h"
#include "sql/Error.h"
#include "station/ErroCaixa.h"
#include "station/RegistroConsulta.h"

namespace station {

namespace {


sql::Value campoDetalhes(const ExecucaoLeitura& e, const char* nome) {
    return valorDaLinha(e.Q_DetalhesProduto, QString::fromLatin1(nome));
}

// Reads the current rows of Q_DetalhesProduto, Q_Parametros and Q_LinhaProducao, so these must
// already stand on this box's product and line. Choosing the layout also closes and reopens the
// layout queries, so e cannot be const.
labels::TEtiqueta registroDaCaixa(ExecucaoLeitura& e, Caixa& c, int qtd, const QString& numero) {
    const RegistroConsulta parametros = RegistroConsulta::daConsulta(e.Q_Parametros);
    const RegistroConsulta linha = RegistroConsulta::daConsulta(e.Q_LinhaProducao);
    labels::TEtiqueta etq;
    etq.imprimeTesteira = true;
    etq.qtdEtiquetas = qtd;
    etq.numeroCaixa = numero;
    etq.imprimeCodigoFabricaCodBar = parametros.real("IMPRIME_EMPRESA") == 1;
    etq.codigoFabricaCodBar = linha.texto("CODIGO_FABRICA");
    etq.dataProducao = c.data_producao.toDateTime();
    etq.dataImpressa = c.p_data;
    etq.OrdemProducaoGenerica = c.generica == 0;
    etq.utilizaRendimento = e.utiliza_rendimento.toDouble() == 1;
    etq.origemProcessoLinha = c.v_origem;
    etq.operacaoProcessoTela = c.Operacao;
    etq.numeroLote = NumeroLote(c.numero_lote);
    etq.pesoLiquido = c.Peso_Gravar;
    etq.pesoPadraoReal = c.vPesoPadraoReal;
    etq.pesoBruto = c.Peso_Gravar + c.taraAgregada;
    etq.qtdPcMinima = static_cast<int32_t>(campoDetalhes(e, "QTD_MINIMA_PECAS").toInt());
    etq.qtdPcMaxima = static_cast<int32_t>(campoDetalhes(e, "QTD_MAXIMA_PECAS").toInt());
    etq.unidadeMedidaProduto = campoDetalhes(e, "TIPO_UNIDADE_MEDIDA").toString();
    etq.idIdioma = e.idioma != 0 ? e.idioma : c.idioma_padrao;
    etq.idLayoutImpressao = BuscarLayoutEtiqueta(e, c);
    etq.portaImpressora = e.janela.parametrosProducao.texto("PORTA_IMPRESSORA_1");
    etq.pesoMinimo = c.peso_minimo;
    etq.pesoMaximo = c.peso_maximo;
    etq.codigoSif = QString::number(c.codigoSIF);
    etq.idParametroLote = c.parametro_lote;
    etq.tipoEmbalagem = 1;
    // Each term and each difference is rounded to three places before the next step, so binary
    // residue does not build up. With p_tara 2.5, p_pesoCarretilha 0.8, p_pesoGancheira 0.3,
    // peso_embalagem_agregado 0.1 and taraAgregada 0.2 the steps give 1.7, 1.4, 1.3 and then 1.5.
    // taraAgregada is added back last, and that sum is not rounded again.
    etq.tara = Arredondar3(Arredondar3(Arredondar3(Arredondar3(c.p_tara) - Arredondar3(c.p_pesoCarretilha)) -
                                       Arredondar3(c.p_pesoGancheira)) -
                           Arredondar3(c.peso_embalagem_agregado)) +
               Arredondar3(c.taraAgregada);
    etq.taraEmbalagem = c.tara_embalagem;
    etq.taraCaixa = c.peso_embalagem_externa;
    etq.idLinhaProducao = c.vLinhaProducao;
    etq.dataValidade = c.data_Validade.toDateTime();
    const bool comLote = OperacaoComLote(c.Operacao, c.Origem);
    const sql::Value abate = campoDetalhes(e, "DATA_ABATE");
    // For a box outside lots, or with a null slaughter date, dataAbate keeps the record's default.
    if (comLote && !abate.isNull()) etq.dataAbate = abate;
    const double congelamento = campoDetalhes(e, "DIAS_CONGELAMENTO").toDouble();
    // The days are counted from p_data, so 30 gives the date 30 days later; zero or less leaves
    // dataCongelamento at its default.
    if (comLote && congelamento > 0) etq.dataCongelamento = sql::Value(platform::DateTime(c.p_data.days() + congelamento));
    if (comLote) etq.sexo = campoDetalhes(e, "SEXO").toString();
    etq.idOrdemVenda = campoDetalhes(e, "ID_ORDEM_VENDA");
    etq.idTabelaPcp = campoDetalhes(e, "ID_TABELA_PCP");
    etq.idItemTabelaPcp = campoDetalhes(e, "ID_ITEM_TABELA_PCP");
    etq.sequencialProduto = campoDetalhes(e, "SEQUENCIAL_PRODUTO").toDouble();
    etq.codigoProduto = campoDetalhes(e, "CODIGO_PRODUTO").toString();
    etq.validaPcPrdRastreabilidade = c.utilizaControlePC;
    etq.nomeTerminal = e.janela.estacao;
    etq.idProcesso = e.janela.processo.real("ID_PROCESSO");
    etq.agruparProcesso = e.janela.processo.texto("AGRUPAR");
    etq.utilizaProcessoProducao = e.janela.processo.real("POSSUI_PROCESSO_IRMAO") > 1;

    etq.tipoMovimento = c.tipo_movimento;
    if (c.operacao_lote == QLatin1String("RP")) {
        etq.especieMovimento = QStringLiteral("REP");
        // The parameter replaces the movement type only when it is set: a null one keeps the
        // c.tipo_movimento assigned above, while especieMovimento changes either way. The RC case
        // works alike.
        if (!parametros.valor("REPROCESSAMENTO").isNull()) etq.tipoMovimento = parametros.real("REPROCESSAMENTO");
    } else if (c.operacao_lote == QLatin1String("RC")) {
        etq.especieMovimento = QStringLiteral("RCL");
        if (!parametros.valor("RECLASSIFICACAO").isNull()) etq.tipoMovimento = parametros.real("RECLASSIFICACAO");
    } else {
        etq.especieMovimento = c.v_especieMovimento;
    }
    return etq;
}

// A job still blocked after the wait is asked to stop and left to end on its own: its last
// handle goes with a thread that joins it, so neither the line nor the window waits for it.
void abandonar(std::shared_ptr<labels::TGeraEtiquetaTesteira> job) {
    job->terminate();
    std::thread([job = std::move(job)]() mutable {
        job->join();
        job.reset();
    }).detach();
}

}  // namespace

double LayoutEtiquetaErro(const ExecucaoLeitura& e, const Caixa& c) {
    const sql::Query& linha = e.Q_LinhaProducao;
    const bool daCaixa = c.vLinhaProducao != 0 && linha.isOpen() && !linha.eof() &&
                         linha.field(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat() == c.vLinhaProducao;
    if (daCaixa) return linha.field(QStringLiteral("ID_LAYOUT_PRE_ETQ_ERRO")).asFloat();
    return e.janela.linha.real(QStringLiteral("ID_LAYOUT_PRE_ETQ_ERRO"));
}

int LimiteEsperaEtiquetaMs() { return labels::LimiteEtiquetaMs(); }

labels::TEtiqueta RegistroEtiquetaErro(const ContextoEstacao& janela, int qtd, const QString& numeroCaixa,
                                       double idioma, double idLayout) {
    labels::TEtiqueta etq;
    etq.portaImpressora = janela.parametrosProducao.texto(QStringLiteral("PORTA_IMPRESSORA_1")).trimmed();
    etq.usaSpoolImpressora = true;
    etq.idLayoutImpressao = idLayout;
    etq.codigoEmpresa = database::EmpresaAtual();
    // An idioma of 0 counts as not given and becomes 14.
    etq.idIdioma = idioma != 0 ? idioma : 14.0;
    etq.qtdEtiquetas = qtd;
    etq.numeroCaixa = numeroCaixa;
    etq.dataBaseName = QStringLiteral("data_base");
    etq.nomeTerminal = janela.estacao;
    etq.idLayoutImpressaoSecundaria = 0;
    etq.imprimeTesteira = true;
    etq.geraLoteEntrada = false;
    etq.validaTesteira = false;
    etq.atualizaPrateleira = false;
    etq.validaPeso = false;
    etq.validaPcPrdRastreabilidade = false;
    etq.atualizaLoteAbate = 0;
    return etq;
}

double Arredondar3(double x) { return platform::Decimal::fromDouble(x).rounded(3).toDouble(); }

QString GerarNumeroCaixaLinha(ExecucaoLeitura& e, const Caixa& c) {
    try {
        labels::JobContext job;
        job.etiqueta.idLinhaProducao = c.vLinhaProducao;
        return labels::GerarNumeroCaixa(job);
    } catch (const sql::UnavailableError&) {
        // Handlers are tried in order, so this one must stay ahead of the general one, which
        // answers with an empty number.
        throw;  // no answer is no verdict on the number: the box waits for the database
    } catch (const std::exception& ex) {
        e.janela.log(QStringLiteral("GerarNumeroCaixaLinha: ") + QString::fromUtf8(ex.what()));
        return {};
    }
}

bool OperacaoComLote(const QString& operacao, const QString& origem) {
    // Either value alone rules lots out: operation RE whatever the origin, or origin T whatever
    // the operation.
    return operacao != QLatin1String("RE") && origem != QLatin1String("T");
}

double NumeroLote(const QString& numero) {
    bool numerico = false;
    // The whole text must be a number in C notation: " 123 " gives 123, while "12A" and "1,5" give
    // 0. A caller cannot tell such text from a real lot 0.
    const double lote = numero.trimmed().toDouble(&numerico);
    return numerico ? lote : 0;
}

double EscolherLayout(sql::Query& ordem, sql::Query& material, const QString& operacao,
                      bool informarLayoutReprocesso, const sql::Value& codigoProduto, const sql::Value& idTabelaPcp) {
    ordem.close();
    material.close();
    if (operacao != QLatin1String("RE")) {
        const bool reprocesso = informarLayoutReprocesso && operacao == QLatin1String("RP");
        // S needs both the RP operation and the plant's flag; RP with the flag off still asks for
        // N.
        ordem.setParam("layout_reprocesso", reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
        ordem.setParam("codigo_produto", codigoProduto);
        ordem.setParam("id_tabela_pcp", idTabelaPcp);
        ordem.open();
        // A row found here ends the search, even when its layout is 0. The material is asked only
        // when the order has no row, or for RE, where the order query stays closed.
        if (!ordem.eof()) return ordem.field("ID_LAYOUT_EXP").asFloat();
    }
    material.setParam("codigo_produto", codigoProduto);
    material.open();
    if (material.eof() || material.field("ATIVO").asFloat() == 0) return 0;
    return material.field("ID_LAYOUT_EXP").asFloat();
}

double BuscarLayoutEtiqueta(ExecucaoLeitura& e, const Caixa& c) {
    // Without a product row both keys are passed as empty values instead of being read from a
    // closed or exhausted query.
    const bool detalhes = e.Q_DetalhesProduto.isOpen() && !e.Q_DetalhesProduto.eof();
    return EscolherLayout(e.Q_Layout_Ordem, e.Q_Layout, c.Operacao,
                          RegistroConsulta::daConsulta(e.Q_Parametros).real("INFORMAR_LAYOUT_REPROCESSO") == 1,
                          detalhes ? campoDetalhes(e, "CODIGO_PRODUTO") : sql::Value(),
                          detalhes ? campoDetalhes(e, "ID_TABELA_PCP") : sql::Value());
}

std::optional<labels::TEtiqueta> PrepararEtiquetaCaixa(ExecucaoLeitura& e, Caixa& c, int qtd, const QString& numero,
                                                       const std::function<void()>& escrever) {
    labels::TEtiqueta etq = registroDaCaixa(e, c, qtd, numero);
    // A box without a product code leaves before escrever runs, with prontas unset.
    // GerarEtiquetaCaixa makes the same test and reports success without printing, so the two
    // conditions must stay alike.
    if (c.FCodigoProduto.trimmed().isEmpty()) return etq;
    labels::JobContext job(etq);
    job.dataBaseNameThread = QStringLiteral("data_base");
    QString motivo;
    {
        // The inner block bounds the transaction, so it has ended before the failure is logged and
        // reported below.
        sql::Transaction tx(*sql::Database::byName(QStringLiteral("data_base")).connection());
        // Stays outside the try so that a failed write reaches the caller as an exception; inside,
        // it would be reported as a printer failure. It must also come before ComporEtiquetas,
        // whose queries read what it wrote.
        escrever();
        try {
            etq.prontas = std::make_shared<const labels::EtiquetasProntas>(labels::ComporEtiquetas(job));
        } catch (const sql::UnavailableError&) {
            throw;
        } catch (const std::exception& ex) {
            // Only the reason is kept here; the unset prontas is what marks the failure after the
            // block.
            motivo = labels::textoDoErro(ex);
        }
        // tx rolls back: the box is recorded once its label went out.
    }
    if (etq.prontas) return etq;
    const QString texto = QStringLiteral("Etiqueta da caixa ") + numero + QStringLiteral(" não impressa: ") + motivo;
    e.janela.log(texto);
    e.janela.informarDispositivo(Dispositivo::Impressora, EstadoDispositivo::Falhou, texto);
    c.vERRO = kErro9992;
    return std::nullopt;
}

bool GerarEtiquetaCaixa(ExecucaoLeitura& e, Caixa& c, const labels::TEtiqueta& etq) {
    if (c.FCodigoProduto.trimmed().isEmpty()) return true;
    const QString& numero = etq.numeroCaixa;
    try {
        e.janela.log(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
        const auto job = labels::TGeraEtiquetaTesteira::CriarEtq(etq, false);
        e.janela.log(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
        // The box is in flight: its label is waited for even when a stop was asked, but not for
        // ever: a printer port that blocks must not hold the line.
        if (!job->aguardarTermino(std::chrono::milliseconds(LimiteEsperaEtiquetaMs()))) {
            e.janela.log(QStringLiteral("Etiqueta da caixa ") + numero +
                         QStringLiteral(" não impressa: tempo de espera esgotado"));
            // The job may still be running, so nothing of it is read from here on; the messages
            // use the number held in etq.
            abandonar(job);
            e.janela.informarDispositivo(Dispositivo::Impressora, EstadoDispositivo::Falhou,
                                         QStringLiteral("Etiqueta da caixa ") + numero +
                                             QStringLiteral(" não impressa: tempo de espera esgotado"));
        } else if (job->etiqueta.retornoValidacaoTesteira) {
            // aguardarTermino returned true, so the job has ended and its fields can be read
            // without racing its thread. The same holds for motivoImpressora in the branch below.
            e.janela.informarDispositivo(Dispositivo::Impressora, EstadoDispositivo::Conectado,
                                         labels::observacaoDaImpressora(job->etiqueta.portaImpressora));
            return true;
        } else {
            const QString texto = QStringLiteral("Etiqueta da caixa ") + numero + QStringLiteral(" não impressa") +
                                  (job->motivoImpressora.isEmpty() ? QString() : QStringLiteral(": ") + job->motivoImpressora);
            e.janela.log(texto);
            e.janela.informarDispositivo(Dispositivo::Impressora, EstadoDispositivo::Falhou, texto);
        }
    } catch (const std::exception& ex) {
        // sql::UnavailableError has no case of its own here, unlike in PrepararEtiquetaCaixa: an
        // exception while starting or awaiting the job counts as a failed label.
        e.janela.log(QStringLiteral("GerarEtiquetaCaixa: ") + QString::fromUtf8(ex.what()));
        e.janela.informarDispositivo(Dispositivo::Impressora, EstadoDispositivo::Falhou, QString::fromUtf8(ex.what()));
    }
    // Reached by the timeout, the refused label and the exception alike; a printed label has
    // returned above.
    c.vERRO = kErro9992;
    return false;
}

}  // namespace station
