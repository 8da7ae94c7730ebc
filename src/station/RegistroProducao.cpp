#include "station/RegistroProducao.h"

#include "database/Korva.h"
#include "sql/Error.h"
#include "station/ErrosCaixa.h"

namespace station {

namespace {

// Values go in with their own types (numbers as numbers, dates as dates), so the server never
// converts a text with its session's formats.
sql::Value nuloQuandoZero(double v) { return v == 0 ? sql::Value() : sql::Value(v); }
sql::Value textoOuNulo(const QString& s) { return s.isEmpty() ? sql::Value() : sql::Value(s); }

// A number read from a text of the box; null when the text is empty or not a number.
sql::Value numeroOuNulo(const sql::Value& v) {
    if (v.isNull()) return {};
    if (v.type() != sql::DataType::Text) return sql::Value(v.toDouble());
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? sql::Value(d) : sql::Value();
}

sql::Value dataOuNulo(const sql::Value& v) { return v.isNull() ? sql::Value() : sql::Value(v.toDateTime()); }

// A date the record cannot be written without: a box without it ends as a general error.
platform::DateTime dataObrigatoria(const sql::Value& v, const char* nome) {
    if (v.isNull())
        throw sql::Error(QStringLiteral("Data obrigatória não informada: %1").arg(QString::fromLatin1(nome)));
    return v.toDateTime();
}

double proximoId(sql::Query& aux, const QString& sequencia, const char* coluna) {
    aux.close();
    aux.setSql(textoSql(sequencia));
    aux.open();
    const double id = aux.field(QString::fromLatin1(coluna)).asFloat();
    aux.close();
    return id;
}

struct Jornal {
    sql::Value linha, preEtiqueta, loteEntrada, dataProducao, stringPlc, mensagem, ordem;
};

double inserirJornal(sql::Query& aux, sql::Query& insere, const Jornal& j) {
    const double id = proximoId(aux, QStringLiteral("sequencia_producao_automatica"), "ID_PRODUCAO_AUTOMATICA");
    insere.close();
    insere.setParam("id_producao_automatica", id);
    insere.setParam("id_linha_producao", j.linha);
    insere.setParam("id_pre_etiqueta", j.preEtiqueta);
    insere.setParam("id_lote_entrada", j.loteEntrada);
    insere.setParam("data_producao", j.dataProducao);
    insere.setParam("string_plc", j.stringPlc);
    insere.setParam("mensagem_erro", j.mensagem);
    insere.setParam("id_tabela_pcp", j.ordem);
    insere.exec();
    return id;
}

// The columns a failed box, a general error and a failed label share.
Jornal jornalDeFalha(const EstadoLeitura& t, bool preEtiqueta) {
    Jornal j;
    j.linha = t.vLinhaProducao;
    if (preEtiqueta && !t.FNumeroCaixa.isEmpty()) j.preEtiqueta = numeroOuNulo(t.FNumeroCaixa);
    if (t.vIdLoteEntrada > 0) j.loteEntrada = t.vIdLoteEntrada;
    j.dataProducao = dataOuNulo(t.data_producao);
    j.stringPlc = t.FRetorno;
    j.mensagem = t.vERRO;
    j.ordem = numeroOuNulo(textoOuNulo(t.numero_op));
    return j;
}

// A box whose line is not known yet is shown under the line the window has selected.
sql::Value linhaOuDaJanela(const EstadoLeitura& t) {
    if (t.vLinhaProducao != 0) return t.vLinhaProducao;
    return numeroOuNulo(t.janela.linha.valor(QStringLiteral("ID_LINHA_PRODUCAO")));
}

sql::Value campoOuNulo(const sql::Query& q, const QString& nome) {
    if (!q.isOpen() || q.eof()) return {};
    const auto f = q.findField(nome);
    return f ? f->value() : sql::Value();
}

}  // namespace

void PrepararLoteEntrada(EstadoLeitura& t) {
    t.vIdLoteEntrada = proximoId(t.Q_Aux, QStringLiteral("sequencia_lote_entrada"), "ID_LOTE_ENTRADA");
    t.v_especieMovimento = database::BuscaValor(QStringLiteral("KORVA_MAT.TIPO_MOVIMENTACAO"),
                                                QStringLiteral("CODIGO_ESPECIE"),
                                                QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), QString(),
                                                campoOuNulo(t.Q_Parametros, QStringLiteral("PRODUCAO")))
                               .toString();
}

void InserirLoteEntrada(EstadoLeitura& t, const QString& numeroCaixa) {
    sql::Query& q = t.Q_InsereLoteEntrada;
    q.close();
    q.setParam("id_lote_entrada", t.vIdLoteEntrada);
    q.setParam("numero_caixa", numeroCaixa);
    q.setParam("data_producao", dataObrigatoria(t.data_producao, "data_producao"));
    q.setParam("sequencial_produto", numeroOuNulo(t.FSequencialProduto));
    q.setParam("peso", t.Peso_Gravar);
    q.setParam("tipo_movimento", numeroOuNulo(campoOuNulo(t.Q_Parametros, QStringLiteral("PRODUCAO"))));
    q.setParam("especie_movimento", textoOuNulo(t.v_especieMovimento));
    q.setParam("data_validade", dataOuNulo(t.data_Validade));
    q.setParam("quantidade", sql::Value(t.FPecas).toDouble());
    q.setParam("tipo_embalagem", 1);
    q.setParam("tara_total", t.p_tara);
    q.setParam("reprocessamento", t.reprocessa ? 1 : 0);
    q.setParam("reimpressao", t.reimpressao ? 1 : 0);
    q.setParam("codigo_almoxarifado", t.codigo_almoxarifado);
    q.setParam("tara_embalagem", t.tara_embalagem);
    q.setParam("tara_caixa", t.peso_embalagem_externa);
    q.setParam("data_etiqueta", database::DataHoraServidor());
    q.setParam("id_idioma", t.idioma != 0 ? t.idioma : t.idioma_padrao);
    q.setParam("data_impressa", dataObrigatoria(t.data_impressa, "data_impressa"));
    q.setParam("sexo", textoOuNulo(t.sexo));
    q.setParam("origem", textoOuNulo(t.Origem));
    q.setParam("nome_terminal", t.janela.estacao);
    q.setParam("id_tabela_pcp", numeroOuNulo(t.Q_DetalhesProduto.param(QStringLiteral("ORDEM_PRODUCAO"))));
    q.setParam("id_item_tabela_pcp",
               numeroOuNulo(t.Q_DetalhesProduto.param(QStringLiteral("ID_ITEM_TABELA_PCP"))));
    q.setParam("id_parametro_lote", t.parametro_lote);
    q.setParam("id_linha_producao", t.vLinhaProducao);
    q.setParam("codigo_sif", QString::number(t.codigoSIF));
    q.setParam("id_ordem_venda", numeroOuNulo(campoOuNulo(t.Q_DetalhesProduto, QStringLiteral("ID_ORDEM_VENDA"))));
    q.setParam("data_abate", t.data_abate.isNull() ? sql::Value() : sql::Value(t.data_abate.toDateTime().datePart()));
    q.setParam("peso_padrao_real", nuloQuandoZero(t.vPesoPadraoReal));
    q.setParam("id_processo", nuloQuandoZero(t.vIdProcesso));
    q.exec();
}

double InserirProducaoCaixa(EstadoLeitura& t) {
    Jornal j;
    j.linha = t.vLinhaProducao;
    j.preEtiqueta = sql::Value(t.FNumeroCaixa).toDouble();
    j.loteEntrada = t.vIdLoteEntrada;
    j.dataProducao = dataObrigatoria(t.data_producao, "data_producao");
    j.stringPlc = t.FRetorno;
    j.mensagem = kMensagemCaixaGerada;
    j.ordem = numeroOuNulo(textoOuNulo(t.numero_op));
    return inserirJornal(t.Q_Aux, t.Q_InsereProducao_Automatica, j);
}

QString InserirProducaoErro(EstadoLeitura& t) {
    // A pre-label that does not exist is not named, so the row cannot point at a stranger's label.
    Jornal j = jornalDeFalha(t, CodigoErro(t.vERRO) != 4);
    j.linha = linhaOuDaJanela(t);
    return sql::Value(inserirJornal(t.Q_Aux, t.Q_InsereProducao_Automatica, j)).toString();
}

void InserirProducaoErroGeral(EstadoLeitura& t, const QString& mensagem) {
    t.vERRO = kErro9999;
    Jornal j = jornalDeFalha(t, true);
    j.linha = linhaOuDaJanela(t);
    j.mensagem = t.vERRO + QStringLiteral("-") + mensagem;
    inserirJornal(t.Q_Aux, t.Q_InsereProducao_Automatica, j);
}

void InserirProducaoFalhaEtiqueta(EstadoLeitura& t) {
    t.vERRO = kErro9992;
    inserirJornal(t.Q_Aux, t.Q_InsereProducao_Automatica, jornalDeFalha(t, true));
}

void RegistrarErroPreparacao(int idLinhaProducao, const QString& mensagem) {
    sql::Query aux;
    sql::Query insere;
    insere.setSql(textoSql(QStringLiteral("insere_producao_automatica")));
    Jornal j;
    j.linha = idLinhaProducao;
    j.mensagem = mensagem;
    inserirJornal(aux, insere, j);
}

}  // namespace station
