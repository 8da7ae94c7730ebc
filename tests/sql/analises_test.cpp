// The engine's analysis of statement texts is kept per text, dropped on demand and bounded.
#include <gtest/gtest.h>

#include "sql/sqlite/Analises.h"

namespace {

TEST(Analises, ATextIsAnalysedOnceUntilForgottenAndTheCacheIsBounded) {
    sql::Analises a;
    const sql::oracle::DialectOptions dialeto;
    const auto primeira = a.de("select 1 x from dual", dialeto);
    EXPECT_FALSE(primeira->bloco);
    EXPECT_FALSE(primeira->traducao.sql.isEmpty());
    EXPECT_EQ(a.de("select 1 x from dual", dialeto), primeira);
    EXPECT_TRUE(a.de("begin null; end;", dialeto)->bloco);
    a.esquecer();
    EXPECT_NE(a.de("select 1 x from dual", dialeto), primeira);

    for (int i = 0; i < sql::Analises::kLimite + 10; ++i) a.de(QStringLiteral("select %1 x from dual").arg(i), dialeto);
    EXPECT_LE(a.tamanho(), sql::Analises::kLimite);
    // A text that cannot be translated is not kept.
    EXPECT_THROW(a.de("select (1 x from dual", dialeto), std::exception);
}

}  // namespace
