#include "station/DespachoEtiqueta.h"

#include <exception>

#include "labels/NumeroCaixa.h"
#include "labels/TGeraEtiquetaTesteira.h"
#include "platform/Decimal.h"
#include "station/ErrosCaixa.h"
#include "station/RegistroConsulta.h"

namespace station {

namespace {

bool operacaoComLote(const EstadoLeitura& t) {
    return t.Operacao != QLatin1String("RE") && t.Origem != QLatin1String("T");
}

sql::Value campoDetalhes(const EstadoLeitura& t, const char* nome) {
    return valorDaLinha(t.Q_DetalhesProduto, QString::fromLatin1(nome));
}

labels::TEtiqueta registroDaCaixa(EstadoLeitura& t, int qtd, const QString& numero) {
    const RegistroConsulta parametros = RegistroConsulta::daConsulta(t.Q_Parametros);
    const RegistroConsulta linha = RegistroConsulta::daConsulta(t.Q_LinhaProducao);
    labels::TEtiqueta etq;
    t.validaPesoMinimoMaximo = false;
    etq.imprimeTesteira = true;
    etq.qtdEtiquetas = qtd;
    etq.numeroCaixa = numero;
    etq.imprimeCodigoFabricaCodBar = parametros.real("IMPRIME_EMPRESA") == 1;
    etq.codigoFabricaCodBar = linha.texto("CODIGO_FABRICA");
    etq.dataProducao = t.data_producao.toDateTime();
    etq.dataImpressa = t.p_data;
    etq.OrdemProducaoGenerica = t.generica == 0;
    etq.utilizaRendimento = t.utiliza_rendimento.toDouble() == 1;
    etq.origemProcessoLinha = t.v_origem;
    etq.operacaoProcessoTela = t.Operacao;
    bool loteNumerico = false;
    const double lote = t.numero_lote.trimmed().toDouble(&loteNumerico);
    etq.numeroLote = loteNumerico ? lote : 0;
    etq.pesoLiquido = t.Peso_Gravar;
    etq.pesoPadraoReal = t.vPesoPadraoReal;
    etq.pesoBruto = t.Peso_Gravar + t.taraAgregada;
    etq.qtdPcMinima = static_cast<int32_t>(campoDetalhes(t, "QTD_MINIMA_PECAS").toInt());
    etq.qtdPcMaxima = static_cast<int32_t>(campoDetalhes(t, "QTD_MAXIMA_PECAS").toInt());
    etq.unidadeMedidaProduto = campoDetalhes(t, "TIPO_UNIDADE_MEDIDA").toString();
    etq.idIdioma = t.idioma != 0 ? t.idioma : t.idioma_padrao;
    etq.idLayoutImpressao = BuscarLayoutEtiqueta(t);
    etq.portaImpressora = t.janela.parametrosProducao.texto("PORTA_IMPRESSORA_1");
    etq.pesoMinimo = t.peso_minimo;
    etq.pesoMaximo = t.peso_maximo;
    etq.codigoSif = QString::number(t.codigoSIF);
    etq.idParametroLote = t.parametro_lote;
    etq.tipoEmbalagem = 1;
    etq.tara = Arredondar3(Arredondar3(Arredondar3(Arredondar3(t.p_tara) - Arredondar3(t.p_pesoCarretilha)) -
                                       Arredondar3(t.p_pesoGancheira)) -
                           Arredondar3(t.peso_embalagem_agregado)) +
               Arredondar3(t.taraAgregada);
    etq.taraEmbalagem = t.tara_embalagem;
    etq.taraCaixa = t.peso_embalagem_externa;
    etq.idLinhaProducao = t.vLinhaProducao;
    etq.dataValidade = t.data_Validade.toDateTime();
    const bool comLote = operacaoComLote(t);
    const sql::Value abate = campoDetalhes(t, "DATA_ABATE");
    if (comLote && !abate.isNull()) etq.dataAbate = abate;
    const double congelamento = campoDetalhes(t, "DIAS_CONGELAMENTO").toDouble();
    if (comLote && congelamento > 0) etq.dataCongelamento = sql::Value(platform::DateTime(t.p_data.days() + congelamento));
    if (comLote) etq.sexo = campoDetalhes(t, "SEXO").toString();
    etq.idOrdemVenda = campoDetalhes(t, "ID_ORDEM_VENDA");
    etq.idTabelaPcp = campoDetalhes(t, "ID_TABELA_PCP");
    etq.idItemTabelaPcp = campoDetalhes(t, "ID_ITEM_TABELA_PCP");
    etq.sequencialProduto = campoDetalhes(t, "SEQUENCIAL_PRODUTO").toDouble();
    etq.codigoProduto = campoDetalhes(t, "CODIGO_PRODUTO").toString();
    etq.validaPcPrdRastreabilidade = t.utilizaControlePC;
    etq.nomeTerminal = t.janela.estacao;
    etq.idProcesso = t.janela.processo.real("ID_PROCESSO");
    etq.agruparProcesso = t.janela.processo.texto("AGRUPAR");
    etq.utilizaProcessoProducao = t.janela.processo.real("POSSUI_PROCESSO_IRMAO") > 1;

    etq.tipoMovimento = t.tipo_movimento;
    if (t.operacao_lote == QLatin1String("RP")) {
        etq.especieMovimento = QStringLiteral("REP");
        if (!parametros.valor("REPROCESSAMENTO").isNull()) etq.tipoMovimento = parametros.real("REPROCESSAMENTO");
    } else if (t.operacao_lote == QLatin1String("RC")) {
        etq.especieMovimento = QStringLiteral("RCL");
        if (!parametros.valor("RECLASSIFICACAO").isNull()) etq.tipoMovimento = parametros.real("RECLASSIFICACAO");
    } else {
        etq.especieMovimento = t.v_especieMovimento;
    }
    return etq;
}

}  // namespace

double Arredondar3(double x) { return platform::Decimal::fromDouble(x).rounded(3).toDouble(); }

QString GerarNumeroCaixaLinha(EstadoLeitura& t) {
    try {
        labels::JobContext job;
        job.etiqueta.idLinhaProducao = t.vLinhaProducao;
        return labels::GerarNumeroCaixa(job);
    } catch (const std::exception& e) {
        t.janela.log(QStringLiteral("GerarNumeroCaixaLinha: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

double BuscarLayoutEtiqueta(EstadoLeitura& t) {
    t.Q_Layout_Ordem.close();
    t.Q_Layout.close();
    const bool detalhes = t.Q_DetalhesProduto.isOpen() && !t.Q_DetalhesProduto.eof();
    if (t.Operacao != QLatin1String("RE")) {
        const bool reprocesso = RegistroConsulta::daConsulta(t.Q_Parametros).real("INFORMAR_LAYOUT_REPROCESSO") == 1 &&
                                t.Operacao == QLatin1String("RP");
        t.Q_Layout_Ordem.setParam("layout_reprocesso", reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
        t.Q_Layout_Ordem.setParam("codigo_produto", detalhes ? campoDetalhes(t, "CODIGO_PRODUTO") : sql::Value());
        t.Q_Layout_Ordem.setParam("id_tabela_pcp", detalhes ? campoDetalhes(t, "ID_TABELA_PCP") : sql::Value());
        t.Q_Layout_Ordem.open();
        if (!t.Q_Layout_Ordem.eof()) return t.Q_Layout_Ordem.field("ID_LAYOUT_EXP").asFloat();
    }
    t.Q_Layout.setParam("codigo_produto", detalhes ? campoDetalhes(t, "CODIGO_PRODUTO") : sql::Value());
    t.Q_Layout.open();
    if (t.Q_Layout.eof() || t.Q_Layout.field("ATIVO").asFloat() == 0) return 0;
    return t.Q_Layout.field("ID_LAYOUT_EXP").asFloat();
}

bool GerarEtiquetaCaixa(EstadoLeitura& t, int qtd, const QString& numero) {
    if (t.FCodigoProduto.trimmed().isEmpty()) return true;
    try {
        const labels::TEtiqueta etq = registroDaCaixa(t, qtd, numero);
        t.janela.log(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
        const auto job = labels::TGeraEtiquetaTesteira::CriarEtq(etq, false);
        t.janela.log(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
        // The box is in flight: its label is waited for even when a stop was asked.
        job->aguardarTermino();
        if (job->etiqueta.retornoValidacaoTesteira) return true;
        t.janela.log(QStringLiteral("Etiqueta da caixa ") + numero + QStringLiteral(" não impressa"));
    } catch (const std::exception& e) {
        t.janela.log(QStringLiteral("GerarEtiquetaCaixa: ") + QString::fromUtf8(e.what()));
    }
    t.vERRO = kErro9992;
    return false;
}

}  // namespace station
