// Every statement the program sends runs on a plant's Oracle as well: it may call only the plant
// database's own routines and packages, never one that exists only in the embedded database.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include "sql/Tokenizer.h"

namespace {

// The plant's routines and package variables the program may use, lower-case.
const QSet<QString> kRotinasDaPlanta = {
    "korva.pkg_korva.set_empresa",
    "korva.pkg_korva.get_empresa",
    "korva.set_nls_parameters",
    "korva.pkg_erro.mensagem_erro",
    "korva_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca",
    "korva_pcp.pkg_lote_entrada.v_cancelando_impressao",
    "korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao",
    "korva_pcp.pkg_conta_corrente_lote.incluir",
    "korva_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp",
    "korva_pcp.pkg_historico_horas_tabela_pcp.situacao_historico",
    "korva_pcp.pkg_linha_producao.visualizaopturno",
    "korva_pcp.pkg_lote_separacao.etiqueta_lote",
    "korva_ven.pkg_layout_exp.setar_data_utilizacao",
    "korva_ven.peso_bruto_produto",
    "korva_fis.pkg_inconsistencia_contabil.grava_inconsistencia",
    "korva_fis.pkg_inconsistencia_contabil.zera_inconsistencia",
};

// Oracle's own functions, PL/SQL types and the keywords that may stand before "(".
const QSet<QString> kProprioDoOracle = {
    // functions
    "nvl", "nvl2", "decode", "trunc", "round", "to_char", "to_date", "to_number", "lpad", "rpad", "instr",
    "upper", "lower", "greatest", "least", "count", "sum", "max", "min", "avg", "substr", "length", "trim",
    "ltrim", "rtrim", "replace", "coalesce", "nullif", "abs", "ceil", "floor", "mod", "sign", "power",
    "add_months", "last_day", "months_between", "next_day", "cast", "chr", "ascii", "concat", "initcap",
    "translate", "sysdate", "systimestamp", "extract", "raise_application_error", "row_number", "dense_rank",
    "rank",
    // types
    "number", "varchar2", "varchar", "char", "nvarchar2", "integer", "raw", "timestamp",
    // keywords
    "select", "from", "where", "and", "or", "not", "in", "exists", "values", "as", "on", "join", "then", "else",
    "when", "between", "into", "using", "over", "by", "set", "is", "like", "case", "if", "elsif", "return",
    "with", "union", "all", "any", "some", "distinct", "having", "table", "loop", "while", "end", "prior",
    "minus", "intersect", "nulls", "first", "last", "escape", "each", "for",
};

// Words after which "name(" is a table's column list, not a call.
const QSet<QString> kAntesDeTabela = {"into", "table", "update", "from", "join"};

struct Chamada {
    QString arquivo;
    int linha;
    QString rotina;
};

bool significativo(const sql::Token& t) {
    return t.kind != sql::Token::Whitespace && t.kind != sql::Token::Comment;
}

// Routines and packages named in one statement text: dotted names of three parts (other than a
// sequence's NEXTVAL/CURRVAL), "schema.routine(" and "routine(" that is not Oracle's own.
std::vector<Chamada> chamadas(const QString& arquivo, const QString& texto) {
    std::vector<sql::Token> t;
    for (const sql::Token& k : sql::tokenize(texto))
        if (significativo(k)) t.push_back(k);
    auto palavra = [&](int i) {
        return i >= 0 && i < int(t.size()) && t[i].kind == sql::Token::Identifier ? t[i].text.toLower() : QString();
    };
    auto simbolo = [&](int i, const char* s) {
        return i >= 0 && i < int(t.size()) && t[i].kind == sql::Token::Symbol && t[i].text == QLatin1String(s);
    };
    std::vector<Chamada> out;
    for (int i = 0; i < int(t.size()); ++i) {
        if (t[i].kind != sql::Token::Identifier || simbolo(i - 1, ".")) continue;
        QStringList partes{t[i].text.toLower()};
        int fim = i;
        while (simbolo(fim + 1, ".") && !palavra(fim + 2).isEmpty()) {
            partes << palavra(fim + 2);
            fim += 2;
        }
        const bool abre = simbolo(fim + 1, "(");
        const QString antes = palavra(i - 1);
        bool rotina = false;
        if (partes.size() >= 3)
            rotina = !(partes.size() == 3 && partes[1].startsWith("sq_") &&
                       (partes[2] == "nextval" || partes[2] == "currval"));
        else if (partes.size() == 2)
            // "schema.routine(...)", or a procedure called alone as a block's step
            rotina = (abre && !kAntesDeTabela.contains(antes)) ||
                     ((antes == "begin" || antes == "then" || antes == "else" || simbolo(i - 1, ";")) &&
                      simbolo(fim + 1, ";"));
        else
            rotina = abre && !kAntesDeTabela.contains(antes) && !kProprioDoOracle.contains(partes[0]);
        if (rotina) out.push_back({arquivo, int(texto.left(t[i].pos).count('\n')) + 1, partes.join('.')});
        i = fim;
    }
    return out;
}

// The program's statement files: src/<folder>/sql/*.sql, except the embedded database's own.
QStringList arquivosDoPrograma() {
    QStringList out;
    const QDir src(QStringLiteral(ESTEIRA_SOURCE_DIR));
    for (const QString& pasta : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pasta == "plantdb") continue;
        QDirIterator it(src.filePath(pasta + "/sql"), {"*.sql"}, QDir::Files);
        while (it.hasNext()) out << it.next();
    }
    out.sort();
    return out;
}

TEST(PlantRoutines, TheScannerFindsCallsAndLeavesTheRestAlone) {
    const struct {
        const char* texto;
        QStringList rotinas;
    } casos[] = {
        {"begin korva_pcp.pkg_x.y(:a); end;", {"korva_pcp.pkg_x.y"}},
        {"begin KORVA.SET_NLS_PARAMETERS; end;", {"korva.set_nls_parameters"}},
        {"select korva_ven.peso_bruto_produto(1, 0) from dual", {"korva_ven.peso_bruto_produto"}},
        {"select calcula(1) from dual", {"calcula"}},
        {"begin pkg.v ::= 1; end;", {}},  // a two-part assignment target is a local name
        {"select korva_pcp.sq_lote_entrada.nextval, nvl(a, 0), to_char(sysdate, 'dd') from dual", {}},
        {"insert /*+ pkg.nada(1) */ into korva_pcp.lote_entrada (a, b) values ('x.y.z(', 2)", {}},
        {"select l.peso from korva_pcp.lote_entrada l join (select 1 from dual) d on 1 = 1 -- a.b.c(\n", {}},
        {"declare v_n varchar2(10); begin select count(*) into v_n from t where x in (1); end;", {}},
    };
    for (const auto& c : casos) {
        QStringList achadas;
        for (const Chamada& ch : chamadas("x.sql", QString::fromUtf8(c.texto))) achadas << ch.rotina;
        EXPECT_EQ(achadas, c.rotinas) << c.texto;
    }
}

TEST(PlantRoutines, EveryStatementCallsOnlyThePlantDatabasesOwnRoutines) {
    const QStringList arquivos = arquivosDoPrograma();
    ASSERT_GT(arquivos.size(), 30) << "the statement files were not found under " << ESTEIRA_SOURCE_DIR;
    for (const QString& arquivo : arquivos) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        for (const Chamada& c : chamadas(arquivo, QString::fromUtf8(f.readAll())))
            EXPECT_TRUE(kRotinasDaPlanta.contains(c.rotina))
                << c.arquivo.toStdString() << ":" << c.linha << ": " << c.rotina.toStdString()
                << " is not a routine of the plant's database";
    }
}

}  // namespace
