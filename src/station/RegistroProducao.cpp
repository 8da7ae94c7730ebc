/*
 * Writes the rows a box leaves in the database. For a good box, PrepararLoteEntrada has to run
 * first, because the id it takes is the one InserirLoteEntrada and InserirProducaoCaixa write;
 * RegistrarCaixa then puts both rows and the order item check in one transaction. Failures leave
 * only a journal row, built by jornalDeFalha from whatever the box already knows. Journal rows of
 * both kinds end in inserirJornal, which takes the row's id from a sequence before inserting.
 */
#include "station/RegistroProducao.h"

#include "database/Korva.h"
#include "sql/Database.h"
#include "sql/Error.h"
#include "station/ChecagemCaixa.h"
#include "station/ErroCaixa.h"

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
    // Blanks around the number are dropped, so " 152 " gives 152, while "15x" or "12,5" clears ok
    // and gives null instead of a false 0.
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

// Runs the named sequence query and reads the next id from its one row. It replaces the SQL of aux
// and closes it again, so a caller must not have a result open there.
double proximoId(sql::Query& aux, const QString& sequencia, const char* coluna) {
    aux.close();
    aux.setSql(textoSql(sequencia));
    aux.open();
    const double id = aux.field(QString::fromLatin1(coluna)).asFloat();
    aux.close();
    return id;
}

// The values of one journal row. A field left unset stays a null value and is inserted as null.
struct Jornal {
    sql::Value linha, preEtiqueta, loteEntrada, dataProducao, stringPlc, mensagem, ordem;
};

// insere must already hold the insert's SQL and be another query than aux, whose SQL is replaced
// here. Taking the id first lets it be returned without reading the row back.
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
Jornal jornalDeFalha(const Caixa& c, bool preEtiqueta) {
    Jornal j;
    j.linha = c.vLinhaProducao;
    if (preEtiqueta && !c.FNumeroCaixa.isEmpty()) j.preEtiqueta = numeroOuNulo(c.FNumeroCaixa);
    // The id is 0 until PrepararLoteEntrada and again after a failed RegistrarCaixa; the journal
    // then gets a null link, not a link to box record 0.
    if (c.vIdLoteEntrada > 0) j.loteEntrada = c.vIdLoteEntrada;
    j.dataProducao = dataOuNulo(c.data_producao);
    j.stringPlc = c.FRetorno();
    j.mensagem = c.vERRO.texto();
    j.ordem = numeroOuNulo(textoOuNulo(c.numero_op));
    return j;
}

// A box whose line is not known yet is shown under the line the window has selected.
sql::Value linhaOuDaJanela(const ExecucaoLeitura& e, const Caixa& c) {
    if (c.vLinhaProducao != 0) return c.vLinhaProducao;
    return numeroOuNulo(e.janela.linha.valor(QStringLiteral("ID_LINHA_PRODUCAO")));
}

sql::Value campoOuNulo(const sql::Query& q, const QString& nome) {
    // A closed query or one past its end gives null here, so an optional column never stops the
    // record.
    if (!q.isOpen() || q.eof()) return {};
    const auto f = q.findField(nome);
    return f ? f->value() : sql::Value();
}

}  // namespace

// Takes the box record's id, then looks up the species that belongs to the production movement
// type in the parameters. Both stay in c for InserirLoteEntrada.
void PrepararLoteEntrada(ExecucaoLeitura& e, Caixa& c) {
    c.vIdLoteEntrada = proximoId(e.Q_Aux, QStringLiteral("sequencia_lote_entrada"), "ID_LOTE_ENTRADA");
    c.v_especieMovimento = database::BuscaValor(QStringLiteral("KORVA_MAT.TIPO_MOVIMENTACAO"),
                                                QStringLiteral("CODIGO_ESPECIE"),
                                                QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), QString(),
                                                campoOuNulo(e.Q_Parametros, QStringLiteral("PRODUCAO")))
                               .toString();
}

void InserirLoteEntrada(ExecucaoLeitura& e, const Caixa& c, const QString& numeroCaixa) {
    sql::Query& q = e.Q_InsereLoteEntrada;
    q.close();
    q.setParam("id_lote_entrada", c.vIdLoteEntrada);
    q.setParam("numero_caixa", numeroCaixa);
    // This date and data_impressa raise when null, before exec, so no partial row is written;
    // data_validade may be missing and goes in as null.
    q.setParam("data_producao", dataObrigatoria(c.data_producao, "data_producao"));
    q.setParam("sequencial_produto", numeroOuNulo(c.FSequencialProduto));
    q.setParam("peso", c.Peso_Gravar);
    q.setParam("tipo_movimento", numeroOuNulo(campoOuNulo(e.Q_Parametros, QStringLiteral("PRODUCAO"))));
    q.setParam("especie_movimento", textoOuNulo(c.v_especieMovimento));
    q.setParam("data_validade", dataOuNulo(c.data_Validade));
    q.setParam("quantidade", Leitura::numeroPecas(c.FPecas));
    q.setParam("tipo_embalagem", 1);
    q.setParam("tara_total", c.p_tara);
    q.setParam("reprocessamento", c.reprocessa ? 1 : 0);
    q.setParam("reimpressao", c.reimpressao ? 1 : 0);
    q.setParam("codigo_almoxarifado", c.codigo_almoxarifado);
    q.setParam("tara_embalagem", c.tara_embalagem);
    q.setParam("tara_caixa", c.peso_embalagem_externa);
    q.setParam("data_etiqueta", database::DataHoraServidor());
    // The language chosen for the run wins; 0 means none was chosen, and the box's default is
    // used.
    q.setParam("id_idioma", e.idioma != 0 ? e.idioma : c.idioma_padrao);
    q.setParam("data_impressa", dataObrigatoria(c.data_impressa, "data_impressa"));
    q.setParam("sexo", textoOuNulo(c.sexo));
    q.setParam("origem", textoOuNulo(c.Origem));
    q.setParam("nome_terminal", e.janela.estacao);
    // The order and its item come from the parameters Q_DetalhesProduto was given, not from its
    // row; the sale order below is read from the row itself.
    q.setParam("id_tabela_pcp", numeroOuNulo(e.Q_DetalhesProduto.param(QStringLiteral("ORDEM_PRODUCAO"))));
    q.setParam("id_item_tabela_pcp",
               numeroOuNulo(e.Q_DetalhesProduto.param(QStringLiteral("ID_ITEM_TABELA_PCP"))));
    q.setParam("id_parametro_lote", c.parametro_lote);
    q.setParam("id_linha_producao", c.vLinhaProducao);
    q.setParam("codigo_sif", QString::number(c.codigoSIF));
    q.setParam("id_ordem_venda", numeroOuNulo(campoOuNulo(e.Q_DetalhesProduto, QStringLiteral("ID_ORDEM_VENDA"))));
    // Only the day of slaughter is kept, without its time.
    q.setParam("data_abate", c.data_abate.isNull() ? sql::Value() : sql::Value(c.data_abate.toDateTime().datePart()));
    q.setParam("peso_padrao_real", nuloQuandoZero(c.vPesoPadraoReal));
    q.setParam("id_processo", nuloQuandoZero(c.vIdProcesso));
    q.exec();
}

// Unlike a failure row, this one sets both links without a check and raises when the production
// date is missing, so the box record must already be inserted.
double InserirProducaoCaixa(ExecucaoLeitura& e, const Caixa& c) {
    Jornal j;
    j.linha = c.vLinhaProducao;
    j.preEtiqueta = sql::Value(c.FNumeroCaixa).toDouble();
    j.loteEntrada = c.vIdLoteEntrada;
    j.dataProducao = dataObrigatoria(c.data_producao, "data_producao");
    j.stringPlc = c.FRetorno();
    j.mensagem = kMensagemCaixaGerada;
    j.ordem = numeroOuNulo(textoOuNulo(c.numero_op));
    return inserirJornal(e.Q_Aux, e.Q_InsereProducao_Automatica, j);
}

QString InserirProducaoErro(ExecucaoLeitura& e, const Caixa& c) {
    // A pre-label that does not exist is not named, so the row cannot point at a stranger's label.
    Jornal j = jornalDeFalha(c, c.vERRO.codigo != 4);
    // Replaces the line set by jornalDeFalha, which is 0 when the box failed before its line was
    // known.
    j.linha = linhaOuDaJanela(e, c);
    return sql::Value(inserirJornal(e.Q_Aux, e.Q_InsereProducao_Automatica, j)).toString();
}

void InserirProducaoErroGeral(ExecucaoLeitura& e, Caixa& c, const QString& mensagem) {
    // Must come before jornalDeFalha, which copies the journal message from c.vERRO.
    c.vERRO = kErro9999.com(mensagem);
    Jornal j = jornalDeFalha(c, true);
    j.linha = linhaOuDaJanela(e, c);
    inserirJornal(e.Q_Aux, e.Q_InsereProducao_Automatica, j);
}

// The box record goes first because the journal row names its id. An exception in one step skips
// the later ones but undoes nothing here: that is left to the caller's transaction.
void EscreverCaixa(ExecucaoLeitura& e, Caixa& c, const QString& numeroCaixa) {
    InserirLoteEntrada(e, c, numeroCaixa);
    VerificaQuantidadeProduzida(e, c);
    InserirProducaoCaixa(e, c);
}

void RegistrarCaixa(ExecucaoLeitura& e, Caixa& c, const QString& numeroCaixa) {
    try {
        sql::Transaction tx(*sql::Database::byName(QStringLiteral("data_base")).connection());
        EscreverCaixa(e, c, numeroCaixa);
        tx.commit();
    } catch (...) {
        // Nothing of the box was kept: no row may name the box record it did not get.
        c.vIdLoteEntrada = 0;
        // Thrown again so the cycle still sees the failure; a journal row jornalDeFalha builds
        // afterwards has no box record, as the id is now 0.
        throw;
    }
}

// Makes its own two queries because no ExecucaoLeitura is at hand. Only the line and the message
// are set, so the other columns of the row, its production date included, go in as null.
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
