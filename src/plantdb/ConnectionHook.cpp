#include "plantdb/ConnectionHook.h"

#include "plantdb/DateColumns.h"
#include "plantdb/RawStatement.h"
#include "plantdb/Routine.h"

namespace plantdb {
namespace {

// The session's own rows, as Oracle keeps them per session.
const char* const kPrivateTables = R"(
CREATE TEMP TABLE IF NOT EXISTS korva_session (
    name    VARCHAR2(100),
    c_value VARCHAR2(4000),
    n_value NUMBER
);
CREATE TEMP TABLE IF NOT EXISTS clausula_in (
    chave    NUMBER,
    numero   NUMBER,
    data     DATE,
    caracter VARCHAR2(4000)
);
CREATE INDEX IF NOT EXISTS temp.clausula_in_chave ON clausula_in (chave);
)";

// A box deleted while this session cancels its label is recorded with the session's reason. The
// package variables belong to the session, so the trigger does too.
const char* const kCancellationTrigger = R"(
CREATE TEMP TRIGGER IF NOT EXISTS lote_entrada_cancelamento_impressao
AFTER DELETE ON korva_pcp.lote_entrada
WHEN CAST(IFNULL(package_variable('korva_pcp.pkg_lote_entrada.v_cancelando_impressao'), 0) AS NUMERIC) = 1
BEGIN
    INSERT INTO lote_entrada_cancelamento (id_lote_entrada, numero_caixa, sequencial_produto, peso,
        id_tabela_pcp, id_item_tabela_pcp, id_linha_producao, nome_terminal, motivo, data_cancelamento)
    VALUES (OLD.id_lote_entrada, OLD.numero_caixa, OLD.sequencial_produto, OLD.peso,
        OLD.id_tabela_pcp, OLD.id_item_tabela_pcp, OLD.id_linha_producao, OLD.nome_terminal,
        package_variable('korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao'), sysdate());
END;
)";

bool hasCancellationTable(sqlite3* db) {
    RawStatement schema(db, "SELECT 1 FROM pragma_database_list WHERE name = 'korva_pcp'");
    if (!schema.next()) return false;
    RawStatement table(db,
                       "SELECT 1 FROM korva_pcp.sqlite_master WHERE type = 'table' "
                       "AND name IN ('lote_entrada', 'lote_entrada_cancelamento')");
    int found = 0;
    while (table.next()) ++found;
    return found == 2;
}

}  // namespace

void prepareConnection(sqlite3* db, sql::oracle::SessionState& state, sql::oracle::DialectOptions& options) {
    execScript(db, kPrivateTables, "Tabelas privadas da sessão");
    options.privateTables.insert("korva.korva_session");
    options.privateTables.insert("korva.clausula_in");
    if (hasCancellationTable(db)) execScript(db, kCancellationTrigger, "Gatilho de cancelamento de caixas");
    installDateConversion(db);
    registerRoutines(db, &state);
}

}  // namespace plantdb
