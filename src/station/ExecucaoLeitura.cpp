/*
 * Gives the reader thread's statements their SQL texts, closes them together and empties the
 * serial scale's mailbox. CriarQuerys has to run before a source binds them:
 * FonteLeitorSerial::configurar, for example, sets parameters on Q_Balanca and opens it without
 * giving it a text.
 */
#include "station/ExecucaoLeitura.h"

#include "sql/SqlText.h"

namespace station {

QString textoSql(const QString& nome) { return sql::sqlText(QStringLiteral(":/station/") + nome + ".sql"); }

ExecucaoLeitura::ExecucaoLeitura(ContextoEstacao& j) : janela(j) {}

void ExecucaoLeitura::CriarQuerys() {
    // Q_Aux is absent because each use sets its own text. The pairs are spelled out since a text's
    // name can differ from its member's: Q_Layout loads layout_material, Q_Balanca loads
    // balanca_padrao.
    const std::pair<sql::Query*, const char*> textos[] = {
        {&Q_DetalhesProduto, "detalhes_produto"},
        {&Q_OrdemProducao, "ordem_producao"},
        {&Q_Prioridade_OP, "prioridade_op"},
        {&Q_OrdemProducaoDefault, "ordem_producao_default"},
        {&Q_InsereLoteEntrada, "insere_lote_entrada"},
        {&Q_Tara, "tara"},
        {&Q_InsereProducao_Automatica, "insere_producao_automatica"},
        {&Q_Layout_Ordem, "layout_ordem"},
        {&Q_Layout, "layout_material"},
        {&Q_Balanca, "balanca_padrao"},
        {&Q_ListaBalanca, "lista_balanca"},
        {&Q_LinhaProducao, "linha_producao"},
        {&Q_DestinoOP, "destino_op"},
        {&Q_LoteSeparacao, "lote_separacao"},
        {&Q_PreEtiquetaQtdAmostra, "pre_etiqueta_qtd_amostra"},
        {&Q_PreEtiqueta, "pre_etiqueta_lote"},
        {&Q_BuscaOPAtiva, "busca_op_ativa"},
        {&Q_InsereLoteSeparacao, "insere_lote_separacao"},
        {&Q_AlteraPreEtiqueta, "altera_pre_etiqueta"},
        {&Q_Parametros, "parametros"},
    };
    for (const auto& [q, nome] : textos) q->setSql(textoSql(QString::fromLatin1(nome)));
}

void ExecucaoLeitura::LiberaQuerys() {
    // Q_Aux belongs here though CriarQuerys skips it, as a source's GetValue returns with it still
    // open.
    for (sql::Query* q : {&Q_DetalhesProduto, &Q_OrdemProducao, &Q_Prioridade_OP, &Q_OrdemProducaoDefault,
                          &Q_InsereLoteEntrada, &Q_Tara, &Q_Aux, &Q_InsereProducao_Automatica, &Q_Layout_Ordem,
                          &Q_Layout, &Q_Balanca, &Q_ListaBalanca, &Q_LinhaProducao,
                          &Q_DestinoOP, &Q_LoteSeparacao, &Q_PreEtiquetaQtdAmostra, &Q_PreEtiqueta,
                          &Q_BuscaOPAtiva, &Q_InsereLoteSeparacao, &Q_AlteraPreEtiqueta, &Q_Parametros})
        q->close();
}

void ExecucaoLeitura::LimparLeitura() {
    // A station without mailboxes has no weight to drop.
    if (!janela.correio) return;
    janela.correio->vRetornoComPortBalanca.clear();
}

}  // namespace station
