#pragma once
// One box on its way through the cycle: its reading, what the checks and the order lookup made of
// it, and its error. A turn starts from a new Caixa, so nothing of one box reaches the next.
#include <QString>
#include <optional>

#include "platform/DateTime.h"
#include "sql/Value.h"
#include "station/ErroCaixa.h"
#include "station/Leitura.h"
#include "station/ProgressoItem.h"

namespace station {

struct Caixa {
    Leitura leitura;  // FRetorno is leitura.texto
    ErroCaixa vERRO;  // the first error wins; every later step runs only while it is empty

    // The reading's fields as the checks took them.
    QString FCodigoProduto;  // without leading zeros
    QString FNumeroCaixa;  // the pre-label id
    QString FTemperatura, FTipoLinha, FPecas;
    QString FPeso;  // grams
    QString FSequencialProduto;

    // The pre-label's line and company.
    int vLinhaProducao = 0;
    int vImprimiEtiquetaErro = 0;
    double vEmpresa = 0;
    int codigoSIF = 0;  // the company's inspection number

    // The line's process.
    QString Operacao, v_origem, Origem;
    double codigo_almoxarifado = 0;
    bool producao = false, reimpressao = false, reprocessa = false;

    // The order, its item and the box's dates.
    QString numero_op;
    double generica = 0, idioma_padrao = 0, parametro_lote = 0, vIdProcesso = 0, tipo_movimento = 0;
    QString numero_lote, operacao_lote, sexo;
    sql::Value data_producao, data_impressa, data_Validade, data_abate;
    platform::DateTime p_data;
    bool utilizaControlePC = false;

    // Weights, in kg.
    double Peso_Gravar = 0;  // gross first, net after the tare
    double p_tara = 0, p_pesoCarretilha = 0, p_pesoGancheira = 0, peso_embalagem_externa = 0, tara_embalagem = 0,
           peso_embalagem_agregado = 0, taraAgregada = 0, vUtilizaEmbalagemPlastica = 0;
    double peca_minima = 0, peca_maxima = 0, peso_minimo = 0, peso_maximo = 0;
    double vPesoPadraoReal = 0, pesopadraoMinimo = 0, pesopadraoMaximo = 0;

    // The box record.
    double vIdLoteEntrada = 0;
    QString v_especieMovimento;
    // Its order item's progress with this box, as the item check read it.
    std::optional<ProgressoItem> progresso;

    // The reading string.
    const QString& FRetorno() const { return leitura.texto; }
};

}  // namespace station
