// Schema KORVA_FIS: accounting inconsistencies. The package keeps the text of the last failed
// online accounting in its variable v_erro_contabil (set by whoever raised it); recording writes
// it as an inconsistency of the session's company, resetting forgets it.
#include "plantdb/RawStatement.h"
#include "plantdb/Routine.h"

namespace plantdb {
namespace {

const QString kErro = QStringLiteral("korva_fis.pkg_inconsistencia_contabil.v_erro_contabil");

// grava_inconsistencia([error text]): the text given, else the package's pending text.
void gravaInconsistencia(RoutineCall& c) {
    QString text;
    if (c.count() > 0 && !c.isNull(0)) {
        text = c.text(0);
    } else {
        const auto it = c.state().packageVariables.find(kErro);
        if (it != c.state().packageVariables.end()) text = it->second.toString();
    }
    if (text.trimmed().isEmpty()) return c.resultNull();
    RawStatement(c.db(),
                 "INSERT INTO korva_fis.inconsistencia_contabilizacao "
                 "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                 "VALUES (?1, ?2, NULL, 'CTB_ONLINE', NULL, ?3)")
        .bind(1, currentCompany(c.state()))
        .bind(2, c.sysdate())
        .bind(3, text.trimmed())
        .exec();
    c.resultNull();
}

void zeraInconsistencia(RoutineCall& c) {
    c.state().packageVariables.erase(kErro);
    c.resultNull();
}

constexpr Routine kRoutines[] = {
    {"korva_fis__pkg_inconsistencia_contabil__grava_inconsistencia", -1, gravaInconsistencia},
    {"korva_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, zeraInconsistencia},
};

}  // namespace

std::span<const Routine> korvaFisRoutines() { return kRoutines; }

}  // namespace plantdb
