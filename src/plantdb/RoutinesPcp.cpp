// Schema KORVA_PCP: scale ports, lot account entries, order state under production control,
// order visibility per shift and the printed identifier of separation lots.
#include <QTime>

#include "platform/DateTime.h"
#include "plantdb/LotLabel.h"
#include "plantdb/RawStatement.h"
#include "plantdb/Routine.h"
#include "sql/Error.h"

namespace plantdb {
namespace {

void setarPortaSerialBalanca(RoutineCall& c) {
    const int changed = RawStatement(c.db(),
                                     "UPDATE korva_pcp.parametro_balanca_item SET porta = ?1 "
                                     "WHERE id_parametro_balanca_item = ?2")
                            .bind(1, c.arg(1))
                            .bind(2, c.arg(0))
                            .exec();
    if (changed == 0)
        throw sql::Error(QString("ORA-20001: Balança (item %1) não cadastrada na estação de trabalho.").arg(sql::numberToText(c.number(0))));
    c.resultNull();
}

double nextValue(sqlite3* db, const QString& sequence) {
    RawStatement st(db, "UPDATE korva_pcp.esteira_sequence SET value = value + increment WHERE name = ?1 RETURNING value");
    st.bind(1, sequence);
    if (!st.next()) throw sql::Error(QString("ORA-02289: sequence korva_pcp.%1 does not exist").arg(sequence));
    const double v = st.number(0);
    st.exec();
    return v;
}

// incluir: one lot account entry from its 17 values, in the order of the table's columns
// id_lote_entrada .. estorno.
void incluirContaCorrenteLote(RoutineCall& c) {
    RawStatement st(c.db(),
                    "INSERT INTO korva_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, id_lote_saida, "
                    "id_nota_fiscal, id_ordem_venda, sequencial_pedido, id_transferencia, sequencial_produto, "
                    "codigo_almoxarifado, numero_caixa, data_movimento, peso, id_documento, tipo_movimento, "
                    "especie_movimento, observacao, entrada_saida, estorno, data_criacao, usuario_criacao) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)");
    st.bind(1, nextValue(c.db(), "sq_conta_corrente_lote"));
    for (int i = 0; i < 17; ++i) st.bind(i + 2, c.arg(i));
    st.bind(19, c.sysdate()).bind(20, c.state().user).exec();
    c.resultNull();
}

// Letter of the order's newest hour-history row: "S" running, "A" open and paused, "F" finished.
QString historyState(sqlite3* db, sqlite3_value* order) {
    RawStatement st(db,
                    "SELECT situacao FROM korva_pcp.historico_horas_tabela_pcp WHERE id_tabela_pcp = ?1 "
                    "ORDER BY data_inicio DESC, id_historico_horas_tabela_pcp DESC LIMIT 1");
    st.bind(1, order);
    return st.next() ? st.text(0) : QString();
}

void situacaoHistorico(RoutineCall& c) {
    const QString s = historyState(c.db(), c.arg(0));
    if (s.isEmpty()) return c.resultNull();
    c.result(s);
}

void situacaoTabelaPcp(RoutineCall& c) {
    RawStatement order(c.db(), "SELECT situacao FROM korva_pcp.tabela_pcp WHERE id_tabela_pcp = ?1");
    order.bind(1, c.arg(0));
    if (!order.next()) return c.resultNull();
    if (order.text(0) == "C") return c.result(QStringLiteral("Concluída"));
    const QString s = historyState(c.db(), c.arg(0));
    if (s == "S" || s == "A") return c.result(QStringLiteral("Iniciada"));
    if (s == "F") return c.result(QStringLiteral("Finalizada"));
    c.result(QStringLiteral("Não Iniciada"));
}

bool insideShift(const QTime& now, const QString& from, const QString& to) {
    const QTime a = QTime::fromString(from.trimmed(), "HH:mm");
    const QTime b = QTime::fromString(to.trimmed(), "HH:mm");
    if (!a.isValid() || !b.isValid()) return true;
    if (a <= b) return now >= a && now < b;
    return now >= a || now < b;  // the shift crosses midnight
}

// visualizaOpTurno(order, line, mode): 1 when the order belongs to the line (or to none) and has
// no shift or its shift is running now; 0 otherwise. Callers read null as shown too, as the plant's
// routine may answer either way for a visible order.
void visualizaOpTurno(RoutineCall& c) {
    RawStatement st(c.db(),
                    "SELECT t.id_linha_producao, t.id_turno, tu.hora_inicio, tu.hora_fim "
                    "FROM korva_pcp.tabela_pcp t LEFT JOIN korva_pcp.turno tu ON tu.id_turno = t.id_turno "
                    "WHERE t.id_tabela_pcp = ?1");
    st.bind(1, c.arg(0));
    if (!st.next()) return c.result(0.0);
    if (!st.isNull(0) && !c.isNull(1) && st.number(0) != c.number(1)) return c.result(0.0);
    if (st.isNull(1)) return c.result(1.0);
    const QTime now = platform::DateTime(c.sysdate()).time();
    c.result(insideShift(now, st.text(2), st.text(3)) ? 1.0 : 0.0);
}

void etiquetaLote(RoutineCall& c) {
    if (c.isNull(0) || c.isNull(1) || c.isNull(2)) return c.resultNull();
    const QDate day = platform::DateTime(c.number(0)).date();
    const QString format = c.isNull(3) ? QString() : c.text(3);
    c.result(lotLabel(day, c.text(1).trimmed(), static_cast<long long>(c.number(2)), format));
}

constexpr Routine kRoutines[] = {
    {"korva_pcp__pkg_parametro_balanca_item__setar_porta_serial_balanca", 2, setarPortaSerialBalanca},
    {"korva_pcp__pkg_conta_corrente_lote__incluir", 17, incluirContaCorrenteLote},
    {"korva_pcp__pkg_historico_horas_tabela_pcp__situacao_historico", 1, situacaoHistorico},
    {"korva_pcp__pkg_historico_horas_tabela_pcp__situacao_tabela_pcp", 1, situacaoTabelaPcp},
    {"korva_pcp__pkg_linha_producao__visualizaopturno", 3, visualizaOpTurno},
    {"korva_pcp__pkg_lote_separacao__etiqueta_lote", 4, etiquetaLote},
};

}  // namespace

std::span<const Routine> korvaPcpRoutines() { return kRoutines; }

}  // namespace plantdb
