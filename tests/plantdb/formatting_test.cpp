// The routines' pure parts: lot identifiers and error wording.
#include <gtest/gtest.h>

#include "plantdb/ErrorWording.h"
#include "plantdb/LotLabel.h"

namespace {

TEST(PlantDbLotLabel, FormatLettersBecomeLotParts) {
    const QDate day(2024, 3, 5);
    struct Case {
        const char* format;
        const char* product;
        long long sequence;
        const char* label;
    };
    for (const Case& k : {Case{"DDMMAA-PPPPPP-SSS", "10201", 7, "050324-010201-007"},
                          Case{"", "10201", 7, "050324-010201-007"},
                          Case{"AAAAJJJ/P/S", "42", 12, "2024065/42/12"},
                          Case{"yymmdd pp ss", "123", 3, "240305 123 03"},
                          Case{"LOTE SS", "1", 1234, "LOTE 1234"},
                          Case{"PPP", "1234567", 1, "1234567"}})
        EXPECT_EQ(plantdb::lotLabel(day, k.product, k.sequence, k.format), k.label) << k.format;
}

TEST(PlantDbErrorWording, ApplicationTextWinsOverPatterns) {
    const std::vector<plantdb::ErrorPattern> patterns{{"ORA-06512", "Erro de programa"}, {"ORA-0", "Erro Oracle"}};
    struct Case {
        const char* technical;
        const char* wording;
    };
    for (const Case& k : {Case{"ORA-20001: Lote fechado!", "Lote fechado!"},
                          Case{"ORA-20999:Sem espaço ORA-06512: at KORVA.PKG, line 9", "Sem espaço"},
                          Case{"ORA-01403: no data found\nORA-06512: at line 1", "Erro de programa"},
                          Case{"ORA-00001: unique constraint", "Erro Oracle"},
                          Case{"ora-00001 in lower case", "ora-00001 in lower case"},
                          Case{"ORA-20001: ", "ORA-20001:"}})
        EXPECT_EQ(plantdb::operatorWording(QString::fromUtf8(k.technical), patterns), QString::fromUtf8(k.wording))
            << k.technical;
}

}  // namespace
