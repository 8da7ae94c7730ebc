#pragma once
// The description of one label job: what to print, for which box, and which records to write.
// A plain value: copying it copies texts and values and shares the referenced screen objects,
// queries and slaughter-lot list. Screen objects may be absent (null) and are touched only on the
// main thread.
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/DateTime.h"
#include "sql/Query.h"
#include "sql/Value.h"

namespace labels {

struct EtiquetasProntas;

// One share of a box's pieces that came from a slaughter lot.
struct TLoteAbate {
    sql::Value idLoteAbate;
    sql::Value quantidadePeca;
};

// The caller's list of shares (text and share per entry). The list is shared by copies of the
// record and owns its shares, so the job can drop them when it is done.
using TListaLoteAbate = std::vector<std::pair<QString, std::unique_ptr<TLoteAbate>>>;

struct TEtiqueta {
    // caller's progress gauge; maximum = number of labels, advanced by one per label
    QPointer<QProgressBar> BarraProgressao;
    // caller's status bar; shows the label count in its simple text
    QPointer<QStatusBar> BarraStatus;
    // caller's traceability grid query; reopened after each label
    sql::Query* Q_Rastreabilidade = nullptr;
    sql::Query* Q_Resumo = nullptr;  // caller's summary grid query; reopened after each label
    sql::Query* Q_BuscaPallet = nullptr;  // caller's pallet query; reopened after each label
    // caller's production balance query; reopened after each label, keeping its current product
    sql::Query* Q_SaldoProducao = nullptr;
    int32_t iteracaoEtiquetas = 0;  // number (from 1) of the label being produced; set by the job
    bool geraLoteEntrada = false;  // insert the box record for each label
    bool geraProducaoAutomatica = false;  // also insert an automatic-production record
    bool validaTesteira = false;  // run the validation rules before each label
    bool seta2ViaImpressa = false;  // the job reprints an existing box as a second copy
    sql::Value idMotivoSegundaVia;  // reason of the second copy
    // check the remaining traceable pieces of the order item
    bool validaPcPrdRastreabilidade = false;
    bool atualizaPrateleira = false;  // put each new box on a shelf position
    // print through the print spooler; when false the job prints to a port and holds the print
    // lock
    bool usaSpoolImpressora = false;
    bool imprimeTesteira = false;  // print labels at all
    bool utilizaRendimento = false;  // yield control is active for the order
    // check the produced quantity of the order item against its plan
    bool OrdemProducaoGenerica = false;
    // outcome of the last label (valid, and printed when printing was asked); written by the job
    bool retornoValidacaoTesteira = false;
    int32_t qtdEtiquetas = 0;  // number of labels to produce; 0 or less means 1
    bool validaQtdMinima = false;  // enforce qtdPcMinima
    int32_t qtdPcMinima = 0;  // minimum pieces per box
    bool validaQtdMaxima = false;  // enforce qtdPcMaxima
    int32_t qtdPcMaxima = 0;  // maximum pieces per box
    bool validaPesoMinimoMaximo = false;  // enforce the weight range
    double pesoMinimo = 0;  // lowest accepted net weight, kg
    double pesoMaximo = 0;  // highest accepted net weight, kg
    bool ImprimePallet = false;  // carried for the caller; the job does not read it
    // identifier of the pre-label read from the box (automatic-production record)
    double PreEtiquetaID = 0;
    double PreEtiquetaQtdePecas = 0;  // piece count read from the pre-label
    QString PreEtiquetasLeitura;  // raw text of the pre-label reading
    sql::Value idLoteEntradaGerado;  // key of the box record the job created; used to undo it
    // process origin of the production line; "T" and "D" change the validations
    QString origemProcessoLinha;
    // operation the station performs; "RE" and "RP" skip the order validations
    QString operacaoProcessoTela;
    double sequencialProduto = 0;  // product key
    QString codigoProduto;  // product code
    // product unit; "U" means counted in units, anything else by weight
    QString unidadeMedidaProduto;
    QString tipoPrateleira;  // shelf kind: "P" per product, "A" loose
    QString portaImpressora;  // printer port or printer name
    int32_t qtdPC = 0;  // pieces in the box
    bool validaTara = false;  // reject a negative tare
    double tara = 0;  // total tare, kg
    double taraEmbalagem = 0;  // packaging tare, kg
    double taraCaixa = 0;  // box tare, kg
    bool validaPeso = false;  // reject a zero net weight
    double pesoLiquido = 0;  // net weight, kg
    double pesoBruto = 0;  // gross weight, kg
    platform::DateTime dataProducao;  // production date
    platform::DateTime dataImpressa;  // date printed on the label
    bool validarDataValidade = false;  // check the production date against the stock horizon
    platform::DateTime dataValidade;  // expiry date
    sql::Value dataAbate;  // slaughter date
    sql::Value dataCongelamento;  // freezing date
    sql::Value sexo;  // sex of the animal (text)
    int32_t producao = 0;  // 1 when the box is production; the job sets 1 before inserting
    int32_t reimpressao = 0;  // reprint flag stored with the box
    // 1 when the box replaces an earlier box that is being reprocessed
    int32_t reprocessamento = 0;
    int32_t reclassificacao = 0;  // carried for the caller; the job does not read it
    double tipoMovimento = 0;  // stock movement type
    QString especieMovimento;  // stock movement kind
    QString numeroCaixa;  // box number; "ISENTO" (any letter case) means the box is not numbered
    QString codigoSif;  // sanitary inspection code
    double numeroLote = 0;  // lot number
    double idParametroLote = 0;  // lot parameter key
    sql::Value idLocalProducao;  // production place
    sql::Value tipoEmbalagem;  // packaging type
    sql::Value idOrdemVenda;  // sales order
    sql::Value sequencialPedido;  // order line
    sql::Value idTabelaPcp;  // production order
    sql::Value idItemTabelaPcp;  // production order item
    sql::Value idLoteAnteriorRep;  // key of the earlier box being reprocessed
    QString cracha;  // carcass badge
    sql::Value idCarcacaPesagem;  // carcass weighing key
    sql::Value idLoteEntrada;  // key of an existing box record (second copy, label data)
    int32_t banda = 0;  // carcass side
    double idLinhaProducao = 0;  // production line key
    sql::Value codigoEmpresa;  // company code
    bool validaIdiomaProduto = false;  // require a product description in idIdioma
    sql::Value idIdioma;  // label language
    double idLayoutImpressao = 0;  // primary label layout
    double idLayoutImpressaoSecundaria = 0;  // secondary label layout; 0 or less means none
    // the bar code carries the factory code; the line must have one
    bool imprimeCodigoFabricaCodBar = false;
    QString codigoFabricaCodBar;  // factory code of the line; filled by the job
    QString sqlFixaImpressao;  // data query that replaces the layout's own query when not blank
    // Labels filled before the job started (ComporEtiquetas): the primary layout prints these
    // instead of filling its own.
    std::shared_ptr<const EtiquetasProntas> prontas;
    sql::Value codigoCliente;  // customer
    sql::Value codigoProdutoSimilar;  // similar product code
    sql::Value sequencialProdutoSimilar;  // similar product key
    sql::Value idPallet;  // pallet
    sql::Value idGancheira;  // hanger rack
    int16_t atualizaLoteAbate = 0;  // 1 = add the box's pieces to slaughter lots
    QString nomeTerminal;  // station name
    // slaughter-lot shares: each entry's object is a TLoteAbate; ownership passes to the job
    std::shared_ptr<TListaLoteAbate> listaLoteAbate;
    double pesoPadraoReal = 0;  // standard weight actually applied; 0 means none
    bool utilizaProcessoProducao = false;  // the box belongs to a production process
    double idProcesso = 0;  // process key; 0 means none
    QString agruparProcesso;  // process grouping
    // caller's confirmation panel, shown for 800 ms after each good label
    QPointer<QWidget> pnlConfirmaPesagem;
    QPointer<QTimer> TimerConfirmaPesagem;  // carried for the caller; the job does not use it
    double qtdeVara = 0;  // number of rods (hanging product)
    double idRecipienteIndustrial = 0;  // industrial container; 0 means none
    double taraTotalVara = 0;  // total rod tare
    double pesoRecipiente = 0;  // container weight
    // internal labels to link to the new box; used from the job thread
    sql::Query* Q_EtiquetaInterna = nullptr;
    QString rastreabilidade;  // traceability text offered to label templates
    // extra template parameters (columns parametro, valor); used from the job thread
    sql::Query* Q_ParametrosAdicionais = nullptr;
    bool etiquetaInterna = false;  // the job prints internal labels; set by CriarEtq
    // cleared by CriarEtq for ordinary jobs; not read otherwise
    bool atualizarQuantidadeEtiquetasInternasImpressas = false;
    QString dataBaseName;  // name of the database connection the job uses
    // mark the slaughter register rows of the badge as printed
    bool setaImpressaoClassificacaoFinalRastreabilidade = false;
    QString codigoBarrasEtiquetaInterna;  // bar code of the internal label
    sql::Value idRecepcaoOrigem;  // raw-material reception of origin
    sql::Value idRastreioOrigem;  // traced reception item of origin
    bool etiquetaRetornoMateriaPrima = false;  // the labels return raw material to stock
    // weight still to return; the job subtracts each label's net weight
    double pesoRetornoMateriaPrima = 0;
    double qtdeEtiquetaRetorno = 0;  // labels still to return; the job subtracts one per label
};

}  // namespace labels
