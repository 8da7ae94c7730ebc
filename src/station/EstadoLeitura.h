#pragma once
// The state of a station's reader thread that the steps of a box share: the reading of the
// current box, what the checks and the order lookup derived from it, and the thread's own
// statements. Each step of the cycle (orders, checks, lots, records, labels) works on it; the
// thread (TThreadLeitura) owns one for its life.
#include <QString>

#include "platform/DateTime.h"
#include "sql/Query.h"
#include "sql/Value.h"
#include "station/ContextoEstacao.h"

namespace station {

struct EstadoLeitura {
    explicit EstadoLeitura(ContextoEstacao& janela);
    EstadoLeitura(const EstadoLeitura&) = delete;
    EstadoLeitura& operator=(const EstadoLeitura&) = delete;

    ContextoEstacao& janela;

    // The thread's statements, one per query of the window (CriarQuerys); every statement the
    // cycle runs goes through them. Q_Aux takes a different text for each use. The remaining
    // pieces of an order item come from the label job's own routine (labels/PecasRastreaveis.h).
    sql::Query Q_DetalhesProduto, Q_OrdemProducao, Q_Prioridade_OP, Q_OrdemProducaoDefault,
        Q_InsereLoteEntrada, Q_Tara, Q_Aux, Q_InsereProducao_Automatica, Q_Layout_Ordem, Q_Layout,
        Q_Balanca, Q_ListaBalanca, Q_LinhaProducao, Q_DestinoOP, Q_LoteSeparacao,
        Q_PreEtiquetaQtdAmostra, Q_PreEtiqueta, Q_BuscaOPAtiva, Q_InsereLoteSeparacao,
        Q_AlteraPreEtiqueta;
    // The production parameters of a company; reopened by the order lookup for the box's company.
    sql::Query Q_Parametros;

    // Reading of the current box (cleared by LimparLeitura, except FStringAnterior).
    QString FRetorno;  // the reading string
    QString FStringAnterior;  // the last reading taken from the PLC or the Torfresma controller
    QString FCodigoProduto;  // without leading zeros
    QString FSequencialProduto;
    QString FNumeroCaixa;  // the pre-label id, characters 10-19
    QString FTemperatura, FTipoLinha;
    QString FPecas;  // characters 23-24
    QString FPeso;  // grams
    QString FPesoUN;

    // Box outcome and context.
    QString vERRO;  // empty while the box is valid
    QString vEsteira;  // conveyor supplier of the line
    int vImprimiEtiquetaErro = 0;
    int vLinhaProducao = 0;
    double vEmpresa = 0;
    double vIdLoteEntrada = 0;
    sql::Value utiliza_rendimento;
    sql::Value data_producao, data_impressa, data_Validade, data_abate;
    platform::DateTime p_data;
    QString Operacao, v_origem, Origem;
    QString numero_lote, operacao_lote, sexo, numero_op;
    double generica = 0, idioma_padrao = 0, idioma = 0, layout_impressao = 0, vIdTabelaPcP = 0,
           parametro_lote = 0, codigo_almoxarifado = 0, vIdProcesso = 0, tipo_movimento = 0;
    QString v_especieMovimento, v_especieReprocessamento, v_especieReclassificacao;
    bool producao = false, reimpressao = false, reprocessa = false, reclassifica = false,
         layout_padrao = false, validaPesoMinimoMaximo = false, utilizaControlePC = false,
         DataProducaoDataAbate = false, v_permite_data_abate_impres_etq = false,
         v_imprime_data_abate_reprocesso = false, data_etiqueta_informada_op = false;
    double Peso_Gravar = 0;  // kg: gross first, net after the tare
    double p_tara = 0, p_pesoCarretilha = 0, p_pesoGancheira = 0, peso_embalagem_externa = 0,
           tara_embalagem = 0, peso_embalagem_agregado = 0, taraAgregada = 0,
           vUtilizaEmbalagemPlastica = 0, vTaraTotalRecipiente = 0;
    double peca_minima = 0, peca_maxima = 0, peso_minimo = 0, peso_maximo = 0;
    double vPesoPadraoReal = 0, pesopadraoMinimo = 0, pesopadraoMaximo = 0;
    double p_quantidade = 0, id_lote_anterior = 0;  // read by the label dispatch, never set
    int codigoSIF = 0;  // the company's inspection number of the current box

    // Builds the thread's statements from the window's texts.
    void CriarQuerys();
    // Closes the statements at the end of the cycle (the thread holds no cursor in between).
    void LiberaQuerys();
    // Resets the per-box state at the start of a turn, and the reader and scale mailboxes.
    void LimparLeitura();
};

// The text of a station statement kept beside this code (":/station/<name>.sql").
QString textoSql(const QString& nome);

}  // namespace station
