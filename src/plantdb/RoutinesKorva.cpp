// Schema KORVA: the session's company, its number settings and the operator wording of errors.
#include <vector>

#include "plantdb/ErrorWording.h"
#include "plantdb/RawStatement.h"
#include "plantdb/Routine.h"

namespace plantdb {
namespace {

const QString kEmpresa = QStringLiteral("korva.pkg_korva.empresa");

void setEmpresa(RoutineCall& c) {
    c.state().packageVariables[kEmpresa] = c.isNull(0) ? sql::Value() : sql::Value(c.number(0));
    c.resultNull();
}

// A session that never chose a company works for company 1.
void getEmpresa(RoutineCall& c) {
    const auto& vars = c.state().packageVariables;
    const auto it = vars.find(kEmpresa);
    if (it == vars.end()) return c.result(1.0);
    if (it->second.isNull()) return c.resultNull();
    c.result(it->second.toDouble());
}

// Decimal comma and thousands point, as the plant's sessions use.
void setNlsParameters(RoutineCall& c) {
    c.state().nlsNumericCharacters = QStringLiteral(",.");
    c.resultNull();
}

void mensagemErro(RoutineCall& c) {
    if (c.isNull(0)) return c.resultNull();
    std::vector<ErrorPattern> patterns;
    RawStatement st(c.db(), "SELECT padrao, mensagem FROM korva.mensagem_erro ORDER BY ordem, id_mensagem_erro");
    while (st.next()) patterns.push_back({st.text(0), st.text(1)});
    c.result(operatorWording(c.text(0), patterns));
}

constexpr Routine kRoutines[] = {
    {"korva__pkg_korva__set_empresa", 1, setEmpresa},
    {"korva__pkg_korva__get_empresa", 0, getEmpresa},
    {"korva__set_nls_parameters", 0, setNlsParameters},
    {"korva__pkg_erro__mensagem_erro", 1, mensagemErro},
};

}  // namespace

double currentCompany(const sql::oracle::SessionState& state) {
    const auto it = state.packageVariables.find(kEmpresa);
    return it == state.packageVariables.end() ? 1.0 : it->second.toDouble();
}

std::span<const Routine> korvaRoutines() { return kRoutines; }

}  // namespace plantdb
