// The shift's summary: good and failed boxes by code, and the boxes a minute of the last ten
// minutes, the current minute last, older boxes dropped.
#include <gtest/gtest.h>

#include <vector>

#include "station/ResumoTurno.h"

namespace station {
namespace {

const QDateTime kInicio(QDate(2027, 1, 2), QTime(8, 0, 0));

QDateTime em(int minutos, int segundos = 0) { return kInicio.addSecs(minutos * 60 + segundos); }

TEST(ResumoTurno, CountsGoodAndFailedBoxesByCodeAndBoxesAMinute) {
    ResumoTurno r;
    struct Caixa {
        int codigo;
        int minuto, segundo;
    } caixas[] = {{0, 0, 5}, {0, 0, 50}, {24, 1, 0}, {0, 3, 59}, {24, 4, 0}, {17, 9, 30}};
    for (const Caixa& c : caixas) r.registrar(c.codigo, em(c.minuto, c.segundo));
    EXPECT_EQ(r.boas(), 3);
    EXPECT_EQ(r.falhas(), 3);
    EXPECT_EQ(r.falhasPorCodigo(), (std::map<int, int>{{17, 1}, {24, 2}}));

    struct Caso {
        const char* what;
        QDateTime agora;
        std::vector<int> porMinuto;
    } casos[] = {
        {"at the last box", em(9, 40), {2, 1, 0, 1, 1, 0, 0, 0, 0, 1}},
        {"a minute later, nothing new", em(10, 0), {1, 0, 1, 1, 0, 0, 0, 0, 1, 0}},
        {"long after", em(30), std::vector<int>(ResumoTurno::kMinutos, 0)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.porMinuto(c.agora), c.porMinuto);
    }
}

// A whole shift at twelve boxes a minute: the counts stay whole, the bars show the last minutes,
// and a new start counts from nothing.
TEST(ResumoTurno, AWholeShiftAndANewStart) {
    ResumoTurno r;
    for (int i = 0; i < 6000; ++i) r.registrar(i % 10 == 0 ? 5 : 0, em(i / 12, (i % 12) * 5));
    EXPECT_EQ(r.boas() + r.falhas(), 6000);
    EXPECT_EQ(r.falhasPorCodigo().at(5), 600);
    const std::vector<int> ultimos = r.porMinuto(em(499, 55));
    EXPECT_EQ(ultimos, std::vector<int>(ResumoTurno::kMinutos, 12));
    r.zerar();
    EXPECT_EQ(r.boas(), 0);
    EXPECT_EQ(r.porMinuto(em(499, 55)), std::vector<int>(ResumoTurno::kMinutos, 0));
}

}  // namespace
}  // namespace station
