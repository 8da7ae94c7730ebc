/*
 * Fills the parameter list of a layout's data query from one table, in which each row holds a
 * name, a database type, a scope and a function that produces the value.
 * AdicionarParametrosEtiqueta walks the table once, drops rows whose scope or name does not fit,
 * and calls the value function of the rest. A Coleta made for that one call carries the job, the
 * layout kind and the company already looked up. The name listing uses the same scope test, so
 * both agree on what a layout may ask for. Additional parameters come from the job's own query and
 * bypass the table.
 */
#include "labels/ParametrosLayout.h"

#include <optional>

#include "database/Korva.h"
#include "sql/Tokenizer.h"

namespace labels {

using database::BuscaValor;
using database::EmpresaAtual;
using database::NomeTerminal;
namespace {

// Which combinations of layout kind and internal-label flag a row serves. ModeloInterno and
// ExcetoModeloInterno are exact opposites, which lets EMPRESA stand in the table twice with
// different types and still be added at most once.
enum class Escopo {
    Todos,
    Modelo,               // template layouts only
    ModeloInterno,        // template layouts of internal-label jobs only
    ExcetoModeloInterno,  // all but template layouts of internal-label jobs
};

// What the value functions may read, plus the cache they share. It depends on the layout kind, so
// it must not outlive the call it was made for.
struct Coleta {
    JobContext& job;
    TipoLayout tipo;
    // Unset means not looked up yet; a null result is stored as a set value, so it is not looked
    // up again.
    std::optional<sql::Value> empresa;

    const TEtiqueta& e() const { return job.etiqueta; }

    // Serves both CODIGO_EMPRESA and EMPRESA: a query that names the two costs one lookup and gets
    // the same company twice.
    sql::Value valorEmpresa() {
        if (empresa) return *empresa;
        sql::Value v = e().codigoEmpresa;
        // Without a production line there is nothing to look up, and the record's own company
        // stands for both layout kinds.
        if (e().idLinhaProducao != 0) {
            v = BuscaValor(QStringLiteral("KORVA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                           QStringLiteral("ID_LINHA_PRODUCAO"), {}, e().idLinhaProducao);
            // Register layouts fall back to the record's company; templates take the lookup as is.
            if (tipo == TipoLayout::RegistroCampo && v.toString().isEmpty()) v = e().codigoEmpresa;
        }
        empresa = v;
        return v;
    }
};

// The value function is a plain pointer, so a lambda in the table cannot capture anything and has
// to take its data from the Coleta. Names are written in capitals because the query's names are
// raised to capitals before the comparison.
struct Parametro {
    const char* nome;
    int tipo;
    Escopo escopo;
    sql::Value (*valor)(Coleta&);
};

sql::Value dataValidade(Coleta& c) {
    // Register layouts print the expiry as a day, without its time.
    if (c.tipo == TipoLayout::RegistroCampo) return c.e().dataValidade.datePart();
    return c.e().dataValidade;
}

// Both sides are raised to capitals, so the terminal is found however its name was typed in either
// place.
sql::Value maquina(Coleta&) {
    return BuscaValor(QStringLiteral("KORVA_PCP.PARAMETRO_BALANCA"), QStringLiteral("ID_PARAMETRO_BALANCA"),
                      QStringLiteral("upper(ESTACAO)"), {}, NomeTerminal().toUpper());
}

// In the vocabulary's order: the order in which the entries are appended.
const Parametro kParametros[] = {
    {"ID_LOTE_ENTRADA", ftFloat, Escopo::Todos, [](Coleta& c) { return c.e().idLoteEntrada; }},
    {"NUMERO_CAIXA", ftString, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().numeroCaixa); }},
    {"ID_IDIOMA", ftFloat, Escopo::Todos, [](Coleta& c) { return c.e().idIdioma; }},
    {"MAQUINA", ftString, Escopo::Todos, maquina},
    {"DATA_IMPRESSA", ftDateTime, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().dataImpressa); }},
    {"DATA_PRODUCAO", ftDateTime, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().dataProducao); }},
    {"DATA", ftDateTime, Escopo::Modelo, [](Coleta& c) { return sql::Value(c.e().dataProducao); }},
    {"PESO", ftFloat, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().pesoLiquido); }},
    {"NUMERO_LOTE", ftFloat, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().numeroLote); }},
    {"DATA_VALIDADE", ftDateTime, Escopo::Todos, dataValidade},
    {"QUANTIDADE", ftFloat, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().qtdPC); }},
    {"CODIGO_PRODUTO", ftString, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().codigoProduto); }},
    {"TARA_CAIXA", ftFloat, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().taraCaixa); }},
    {"TARA_EMBALAGEM", ftFloat, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().taraEmbalagem); }},
    {"PESO_BRUTO", ftFloat, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().pesoBruto); }},
    {"PESO_LIQUIDO", ftFloat, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().pesoLiquido); }},
    {"SEQUENCIAL_PRODUTO", ftFloat, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().sequencialProduto); }},
    {"CODIGO_EMPRESA", ftFloat, Escopo::Todos, [](Coleta& c) { return c.valorEmpresa(); }},
    {"EMPRESA", ftFloat, Escopo::ExcetoModeloInterno, [](Coleta& c) { return c.valorEmpresa(); }},
    // An internal label's template receives its product code under this name instead.
    {"EMPRESA", ftString, Escopo::ModeloInterno, [](Coleta& c) { return sql::Value(c.e().codigoProduto); }},
    {"CLIENTE", ftFloat, Escopo::Todos, [](Coleta& c) { return c.e().codigoCliente; }},
    {"CODIGO_FABRICA", ftString, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().codigoFabricaCodBar); }},
    {"PRODUTO_SIMILAR", ftString, Escopo::Todos, [](Coleta& c) { return c.e().codigoProdutoSimilar; }},
    {"SEQUENCIAL_PRODUTO_SIMILAR", ftFloat, Escopo::Todos, [](Coleta& c) { return c.e().sequencialProdutoSimilar; }},
    {"ID_CARCACA_PESAGEM", ftFloat, Escopo::Todos, [](Coleta& c) { return c.e().idCarcacaPesagem; }},
    {"CRACHA", ftString, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().cracha); }},
    {"DATA_ABATE", ftDateTime, Escopo::Todos, [](Coleta& c) { return c.e().dataAbate; }},
    {"EMPRESA_CONECTADA", ftFloat, Escopo::Todos, [](Coleta&) { return EmpresaAtual(); }},
    {"ID_PALLET", ftFloat, Escopo::Todos, [](Coleta& c) { return c.e().idPallet; }},
    {"ID_GANCHEIRA", ftFloat, Escopo::Todos, [](Coleta& c) { return c.e().idGancheira; }},
    {"BANDA", ftInteger, Escopo::Todos, [](Coleta& c) { return sql::Value(c.e().banda); }},
    {"RASTREABILIDADE", ftString, Escopo::Modelo, [](Coleta& c) { return sql::Value(c.e().rastreabilidade); }},
    {"ID_TABELA_PCP", ftFloat, Escopo::Modelo, [](Coleta& c) { return c.e().idTabelaPcp; }},
    {"ID_ITEM_TABELA_PCP", ftFloat, Escopo::Modelo, [](Coleta& c) { return c.e().idItemTabelaPcp; }},
    {"REPRESENTANTE", ftInteger, Escopo::ModeloInterno,
     [](Coleta& c) { return sql::Value(c.job.quantidadeEtiquetasInternas); }},
    {"QUANTIDADE_ETIQUETAS", ftInteger, Escopo::ModeloInterno,
     [](Coleta& c) { return sql::Value(c.job.quantidadeEtiquetasInternas); }},
    {"CODIGO_BARRA", ftString, Escopo::ModeloInterno,
     [](Coleta& c) { return sql::Value(c.e().codigoBarrasEtiquetaInterna); }},
};

bool seAplica(Escopo escopo, TipoLayout tipo, bool interna) {
    const bool modelo = tipo == TipoLayout::Modelo;
    switch (escopo) {
    case Escopo::Todos: return true;
    case Escopo::Modelo: return modelo;
    case Escopo::ModeloInterno: return modelo && interna;
    case Escopo::ExcetoModeloInterno: return !(modelo && interna);
    }
    // Reached only by a value outside the enumeration; a new scope needs its own case above, or
    // its rows are silently left out.
    return false;
}

}  // namespace

// Lists names without looking at any query text or computing a value, so it does not touch the
// database.
QStringList nomesParametrosEtiqueta(TipoLayout tipo, bool etiquetaInterna) {
    QStringList nomes;
    for (const Parametro& p : kParametros)
        if (seAplica(p.escopo, tipo, etiquetaInterna)) nomes << QString::fromLatin1(p.nome);
    return nomes;
}

void AdicionarParametrosEtiqueta(JobContext& job, const QString& textoSql, TipoLayout tipo,
                                 TParametrosEtiquetaList& lista) {
    QStringList nomesSql;
    // The same parser the data layer binds with, so the same names are found here.
    for (const QString& n : sql::parameterNames(textoSql)) nomesSql << n.toUpper();
    // Starts with no company, so each call looks it up afresh for its job and layout kind.
    Coleta coleta{job, tipo, std::nullopt};
    for (const Parametro& p : kParametros) {
        if (!seAplica(p.escopo, tipo, job.etiqueta.etiquetaInterna)) continue;
        const QString nome = QString::fromLatin1(p.nome);
        // Tested before the value function runs; this is what keeps the station and company
        // lookups from running for queries that do not use them.
        if (!nomesSql.contains(nome)) continue;
        lista.Add(nome, p.valor(coleta), p.tipo);
    }
}

void AdicionarParametrosAdicionais(const TEtiqueta& etiqueta, TParametrosEtiquetaList& lista) {
    // The query belongs to the job and is only borrowed here. It is rewound first, so a second
    // layout of the same job gets the rows again, and it is left at its end.
    sql::Query* q = etiqueta.Q_ParametrosAdicionais;
    if (!q) return;
    for (q->first(); !q->eof(); q->next())
        lista.Add(q->field(QStringLiteral("parametro")).asString(), q->field(QStringLiteral("valor")).asString(),
                  ftString);
}

}  // namespace labels
