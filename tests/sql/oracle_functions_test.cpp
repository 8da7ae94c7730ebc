#include "sql/sqlite/OracleFunctions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "sql/Value.h"

namespace {

using sql::oracle::SessionState;
using Text = std::optional<std::string>;  // nullopt: SQL NULL

struct Case {
    const char* expr;
    Text expected;
};

struct ErrorCase {
    const char* expr;
    const char* message;  // part of the error text
};

class OracleFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        sql::oracle::registerFunctions(db_, &state_);
    }
    void TearDown() override { sqlite3_close(db_); }

    // Runs "SELECT expr" with ?1 bound to `param`; the value as SQLite renders it as text.
    Text eval(const std::string& expr, std::optional<double> param = {}) {
        std::string error;
        Text out = run(expr, param, &error);
        if (!error.empty()) ADD_FAILURE() << expr << " failed: " << error;
        return out;
    }

    std::string errorOf(const std::string& expr, std::optional<double> param = {}) {
        std::string error;
        const Text out = run(expr, param, &error);
        if (error.empty()) ADD_FAILURE() << expr << " did not fail; gave " << out.value_or("NULL");
        return error;
    }

    double real(const std::string& expr, std::optional<double> param = {}) {
        const Text t = eval(expr, param);
        return t ? std::stod(*t) : std::nan("");
    }

    void expectAll(const std::vector<Case>& cases, std::optional<double> param = {}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expr);
            EXPECT_EQ(eval(c.expr, param), c.expected);
        }
    }

    void expectErrors(const std::vector<ErrorCase>& cases) {
        for (const ErrorCase& c : cases) {
            SCOPED_TRACE(c.expr);
            EXPECT_NE(errorOf(c.expr).find(c.message), std::string::npos);
        }
    }

    SessionState state_;
    sqlite3* db_ = nullptr;
    // 2024-03-05 14:07:09, a Tuesday, as the plant stores dates.
    const double tuesday_ = platform::DateTime::fromCalendar(2024, 3, 5, 14, 7, 9).days();

private:
    Text run(const std::string& expr, std::optional<double> param, std::string* error) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT " + expr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            *error = sqlite3_errmsg(db_);
            return std::nullopt;
        }
        if (param) sqlite3_bind_double(stmt, 1, *param);
        Text out;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 0) != SQLITE_NULL)
                out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        } else {
            *error = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(stmt);
        return out;
    }
};

TEST_F(OracleFunctions, ToCharPlainNumbersUseOraclesTextForm) {
    expectAll({
        {"TO_CHAR(5.0)", "5"},
        {"TO_CHAR(0.5)", ".5"},
        {"TO_CHAR(-0.5)", "-.5"},
        {"TO_CHAR(1234.5)", "1234.5"},
        {"TO_CHAR(0.1 + 0.2)", ".3"},
        {"TO_CHAR(-7)", "-7"},
        {"TO_CHAR(0.0)", "0"},
        {"TO_CHAR(0.00001)", ".00001"},
        {"TO_CHAR(1.5e20)", "150000000000000000000"},
        {"TO_CHAR(12345678901234567)", "12345678901234567"},
        {"TO_CHAR('abc')", "abc"},
        {"TO_CHAR('')", std::nullopt},
        {"TO_CHAR(NULL)", std::nullopt},
        {"TO_CHAR(9e999)", "Inf"},
    });
}

TEST_F(OracleFunctions, ToCharNumberFormats) {
    expectAll({
        // The sign position is blank for positive values unless FM, S, MI or PR say otherwise.
        {"TO_CHAR(5, '999')", "   5"},
        {"TO_CHAR(-5, '999')", "  -5"},
        {"TO_CHAR(0, '999')", "   0"},
        {"TO_CHAR(1234.5, '9G999D99')", " 1,234.50"},
        {"TO_CHAR(1234.5, 'FM9G999D99')", "1,234.5"},
        {"TO_CHAR(-1234.567, '9,999.99')", "-1,234.57"},
        {"TO_CHAR(7, '000')", " 007"},
        {"TO_CHAR(7, 'FM000')", "007"},
        {"TO_CHAR(0.5, '9D99')", "  .50"},
        {"TO_CHAR(0.5, '0D99')", " 0.50"},
        {"TO_CHAR(0, '90.99')", "  0.00"},
        {"TO_CHAR(0.25, 'FM90.99')", "0.25"},
        {"TO_CHAR(0.25, 'FM99.99')", ".25"},
        {"TO_CHAR(10, 'FM99.99')", "10."},
        {"TO_CHAR(-70, 'FM99.99')", "-70."},
        {"TO_CHAR(0, 'FM99.99')", "0."},
        {"TO_CHAR(1.5, 'FM9.900')", "1.500"},
        {"TO_CHAR(1.5, 'FM9.909')", "1.50"},
        {"TO_CHAR(1.005, '9D99')", " 1.01"},
        {"TO_CHAR(12345, '999')", "####"},
        {"TO_CHAR(12345.6, '9G999D99')", "#########"},
        {"TO_CHAR(9.996, '9D99')", "#####"},
        {"TO_CHAR(9e999, '999')", "####"},
        {"TO_CHAR(5, 'S999')", "  +5"},
        {"TO_CHAR(-5, '999S')", "  5-"},
        {"TO_CHAR(5, '999MI')", "  5 "},
        {"TO_CHAR(-5, '999MI')", "  5-"},
        {"TO_CHAR(-5, 'FM999MI')", "5-"},
        {"TO_CHAR(-5, '999PR')", "  <5>"},
        {"TO_CHAR(1234.5, '$9,999.99')", " $1,234.50"},
        {"TO_CHAR(-1234.5, 'FM$9,999.99')", "-$1,234.5"},
        {"TO_CHAR(0, 'B999')", "    "},
        {"TO_CHAR(1.234, '99V99')", "  123"},
        {"TO_CHAR(1234.5678, '9.99EEEE')", " 1.23E+03"},
        {"TO_CHAR(255, 'XX')", " FF"},
        {"TO_CHAR(255, 'FM0XXX')", "00FF"},
        {"TO_CHAR(256, 'XX')", "###"},
        {"TO_CHAR(1994, 'FMRN')", "MCMXCIV"},
        {"TO_CHAR(1.5, 'TM')", "1.5"},
        {"TO_CHAR('1234.5', 'FM9G999D00')", "1,234.50"},
        {"TO_CHAR(NULL, '999')", std::nullopt},
    });
}

TEST_F(OracleFunctions, ToCharNumberFormatsHonourNlsNumericCharacters) {
    expectAll({
        {"TO_CHAR(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''')", " 1.234,50"},
        {"TO_CHAR(1234.5, 'FM9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''')", "1.234,5"},
        {"TO_CHAR(1234.5, '9G999D99', 'nls_numeric_characters = \",.\"')", " 1.234,50"},
        // Comma and period are literal whatever the settings say.
        {"TO_CHAR(1234.5, '9,999.99', 'NLS_NUMERIC_CHARACTERS='',.''')", " 1,234.50"},
        {"TRIM(TO_CHAR(0.5, '9G990D000', 'NLS_NUMERIC_CHARACTERS='',.'''))", "0,500"},
    });
    // The session's setting applies when the call gives none, also to the plain form.
    state_.nlsNumericCharacters = ",.";
    expectAll({
        {"TO_CHAR(1234.5, '9G999D99')", " 1.234,50"},
        {"TO_CHAR(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS=''.,''')", " 1,234.50"},
        {"TO_CHAR(1.5)", "1,5"},
        {"oconcat('x', 1.5)", "x1,5"},
        {"TO_NUMBER('1,5')", "1.5"},
    });
    expectErrors({
        {"TO_CHAR(1, '9', 'NLS_NUMERIC_CHARACTERS=''..''')", "ORA-12702"},
        {"TO_CHAR(1, '9', 'BOGUS')", "ORA-12702"},
        {"TO_CHAR(1, '9Z9')", "ORA-01481"},
        {"TO_CHAR(1, '9D9D9')", "ORA-01481"},
    });
}

TEST_F(OracleFunctions, ToCharDateFormats) {
    expectAll({
                  {"TO_CHAR(?1, 'DD/MM/YYYY')", "05/03/2024"},
                  {"TO_CHAR(?1, 'DD/MM/YY HH24:MI:SS')", "05/03/24 14:07:09"},
                  {"TO_CHAR(?1, 'YYYYMMDD')", "20240305"},
                  {"TO_CHAR(?1, 'DDMMYY_HH24_MI_SS')", "050324_14_07_09"},
                  {"TO_CHAR(?1, 'HH:MI AM')", "02:07 PM"},
                  {"TO_CHAR(?1, 'hh12:mi am')", "02:07 pm"},
                  {"TO_CHAR(?1, 'DD-MON-YYYY')", "05-MAR-2024"},
                  {"TO_CHAR(?1, 'DD-Mon-RR')", "05-Mar-24"},
                  {"TO_CHAR(?1, 'dd-mon')", "05-mar"},
                  {"TO_CHAR(?1, 'MONTH')", "MARCH    "},
                  {"TO_CHAR(?1, 'FMMonth DD, YYYY')", "March 5, 2024"},
                  {"TO_CHAR(?1, 'DAY')", "TUESDAY  "},
                  {"TO_CHAR(?1, 'Dy')", "Tue"},
                  {"TO_CHAR(?1, 'D DDD Q WW IW')", "3 065 1 10 10"},
                  {"TO_CHAR(?1, 'SSSSS')", "50829"},
                  {"TO_CHAR(?1, 'DDTH FMDDth')", "05TH 5th"},
                  {"TO_CHAR(?1, '\"Lote\" YYYY \"dia\" DD')", "Lote 2024 dia 05"},
                  {"TO_CHAR(?1, 'J')", std::to_string(QDate(2024, 3, 5).toJulianDay())},
                  {"TO_CHAR(TRUNC(?1), 'DD/MM/YYYY HH24:MI:SS')", "05/03/2024 00:00:00"},
                  {"TO_CHAR(NULL, 'DD/MM/YYYY')", std::nullopt},
              },
              tuesday_);
    // Before the epoch the time of day counts away from zero.
    EXPECT_EQ(eval("TO_CHAR(?1, 'DD/MM/YYYY HH24:MI')", -1.25), "29/12/1899 06:00");
    EXPECT_EQ(eval("TO_CHAR(0, 'DD/MM/YYYY')"), "30/12/1899");
    EXPECT_NE(errorOf("TO_CHAR(?1, 'DD/XX')", tuesday_).find("ORA-01821"), std::string::npos);
}

// A DATE has no time zone: a wall-clock time that the machine's zone skips (the start of summer
// time) reads back as written, in to_char and as a value's text.
TEST_F(OracleFunctions, DatesKeepTheirWallClockTimeInTheMachinesSummerTimeGap) {
    const QByteArray zona = qgetenv("TZ");
    // Summer time from the first Sunday of November at midnight: 4 Nov 2018 00:30 does not exist.
    qputenv("TZ", "BRT3BRST,M11.1.0/0,M2.3.0/0");
    tzset();
    const double lacuna = platform::DateTime::fromCalendar(2018, 11, 4, 0, 30).days();
    EXPECT_EQ(eval("TO_CHAR(?1, 'DD/MM/YYYY HH24:MI')", lacuna), "04/11/2018 00:30");
    EXPECT_EQ(sql::Value(platform::DateTime(lacuna)).toString(), "04/11/2018 00:30:00");
    if (zona.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zona);
    tzset();
}

TEST_F(OracleFunctions, TruncOfDates) {
    expectAll({
                  {"TO_CHAR(TRUNC(?1, 'MM'), 'DD/MM/YYYY HH24:MI:SS')", "01/03/2024 00:00:00"},
                  {"TO_CHAR(TRUNC(?1, 'YYYY'), 'DD/MM/YYYY HH24:MI:SS')", "01/01/2024 00:00:00"},
                  {"TO_CHAR(TRUNC(?1, 'DD'), 'DD/MM/YYYY HH24:MI:SS')", "05/03/2024 00:00:00"},
                  {"TO_CHAR(TRUNC(?1, 'HH24'), 'DD/MM/YYYY HH24:MI:SS')", "05/03/2024 14:00:00"},
                  {"TO_CHAR(TRUNC(?1, 'MI'), 'DD/MM/YYYY HH24:MI:SS')", "05/03/2024 14:07:00"},
                  {"TO_CHAR(TRUNC(?1, 'Q'), 'DD/MM/YYYY')", "01/01/2024"},
                  {"TO_CHAR(TRUNC(?1, 'IW'), 'DD/MM/YYYY')", "04/03/2024"},
                  {"TO_CHAR(TRUNC(?1, 'DAY'), 'DD/MM/YYYY')", "03/03/2024"},
                  {"TRUNC(?1) = CAST(?1 AS INTEGER)", "1"},
                  {"typeof(TRUNC(?1))", "real"},
              },
              tuesday_);
    EXPECT_NE(errorOf("TRUNC(?1, 'XX')", tuesday_).find("ORA-01899"), std::string::npos);
}

TEST_F(OracleFunctions, TruncAndRoundOfNumbers) {
    expectAll({
        {"TRUNC(15.79)", "15.0"},
        {"TRUNC(15.79, 1)", "15.7"},
        {"TRUNC(-15.79, 1)", "-15.7"},
        {"TRUNC(15.79, -1)", "10.0"},
        {"TRUNC(0.29 * 100)", "29.0"},
        {"TRUNC(123)", "123"},
        {"TRUNC(-7.9)", "-7.0"},
        {"TRUNC(NULL)", std::nullopt},
        {"TRUNC(15.79, NULL)", std::nullopt},
        {"TRUNC('15.79', '1')", "15.7"},
        {"ROUND(2.5)", "3.0"},
        {"ROUND(-2.5)", "-3.0"},
        {"ROUND(0.5)", "1.0"},
        {"ROUND(1.4999999)", "1.0"},
        {"ROUND(1.005, 2)", "1.01"},
        {"ROUND(-1.005, 2)", "-1.01"},
        {"ROUND(2.675, 2)", "2.68"},
        {"ROUND(1234.5678, -2)", "1200.0"},
        {"ROUND(15, -1)", "20"},
        {"ROUND(-15, -1)", "-20"},
        {"ROUND(5)", "5"},
        {"typeof(ROUND(5))", "integer"},
        {"ROUND(0.05, 1)", "0.1"},
        {"ROUND(0.004, 1)", "0.0"},
        {"ROUND(NULL, 2)", std::nullopt},
        {"ROUND(9e999)", "Inf"},
    });
}

TEST_F(OracleFunctions, NvlNvl2AndDecodeTreatEmptyTextAsNull) {
    expectAll({
        {"NVL(NULL, 'x')", "x"},
        {"NVL('', 'x')", "x"},
        {"NVL('a', 'x')", "a"},
        {"NVL(0, 1)", "0"},
        {"NVL(NULL, NULL)", std::nullopt},
        {"NVL(NULL, '')", std::nullopt},
        {"NVL2(NULL, 'a', 'b')", "b"},
        {"NVL2('', 'a', 'b')", "b"},
        {"NVL2(0, 'a', 'b')", "a"},
        {"DECODE(NULL, NULL, 'null', 'other')", "null"},
        {"DECODE('', NULL, 'null', 'other')", "null"},
        {"DECODE(NULL, 1, 'one', 'dflt')", "dflt"},
        {"DECODE(1, 1.0, 'one', 'other')", "one"},
        {"DECODE(0.1 + 0.2, 0.3, 'y', 'n')", "y"},
        {"DECODE(2, 1, 'one')", std::nullopt},
        {"DECODE(2, 1, 'one', 'dflt')", "dflt"},
        {"DECODE(3, 1, 'a', 2, 'b', 3, 'c', 'z')", "c"},
        {"DECODE('a', 'A', 'upper', 'a', 'lower')", "lower"},
        // The first search value's type decides how the comparison is made.
        {"DECODE('1.0', 1, 'number', 'text')", "number"},
        {"DECODE(1.5, '1.5', 'text', 'none')", "text"},
        {"DECODE(1.0, '1.0', 'text', 'none')", "none"},
    });
    expectErrors({
        {"DECODE('x', 1, 'n')", "ORA-01722"},
        {"DECODE(1, 2)", "ORA-00938"},
    });
}

TEST_F(OracleFunctions, PaddingCutsPadsAndCountsCharacters) {
    expectAll({
        {"RPAD('AB', 5)", "AB   "},
        {"LPAD('AB', 5)", "   AB"},
        {"LPAD('AB', 5, '*')", "***AB"},
        {"LPAD('abcdef', 3)", "abc"},
        {"RPAD('abcdef', 3)", "abc"},
        {"LPAD('x', 6, 'ab')", "ababax"},
        {"RPAD('x', 6, 'ab')", "xababa"},
        {"RPAD('ção', 5, '.')", "ção.."},
        {"LPAD('é', 3, 'ü')", "üüé"},
        {"RPAD('açúcar', 3)", "açú"},
        {"RPAD(12.5, 6)", "12.5  "},
        {"RPAD('a', 2.9)", "a "},
        {"RPAD('AB', 0)", std::nullopt},
        {"RPAD('AB', -3)", std::nullopt},
        {"RPAD(NULL, 3)", std::nullopt},
        {"RPAD('', 3)", std::nullopt},
        {"RPAD('AB', 3, '')", std::nullopt},
        {"LPAD('AB', NULL)", std::nullopt},
        // Oracle's VARCHAR2 limit caps huge widths instead of allocating them.
        {"LENGTH(RPAD('x', 100000))", "4000"},
        {"LENGTH(LPAD('x', 9e999, 'ab'))", "4000"},
        {"LPAD('x', -9e999)", std::nullopt},
    });
}

TEST_F(OracleFunctions, SubstrAndInstrFollowOracle) {
    expectAll({
        {"SUBSTR('ABCDEFG', 3, 4)", "CDEF"},
        {"SUBSTR('ABCDEFG', 3)", "CDEFG"},
        {"SUBSTR('ABCDEFG', -3, 2)", "EF"},
        {"SUBSTR('ABCDEFG', 0, 2)", "AB"},
        {"SUBSTR('ABC', 2, 100)", "BC"},
        {"SUBSTR('ABC', 2, 1.9)", "B"},
        {"SUBSTR('ABC', 5)", std::nullopt},
        {"SUBSTR('ABC', -5)", std::nullopt},
        {"SUBSTR('ABC', 2, 0)", std::nullopt},
        {"SUBSTR('ABC', 2, -1)", std::nullopt},
        {"SUBSTR('ação', 2, 2)", "çã"},
        {"SUBSTR(12345, 2, 3)", "234"},
        {"SUBSTR('ABC', 9e999)", std::nullopt},
        {"SUBSTR(NULL, 1)", std::nullopt},
        {"INSTR('CORPORATE FLOOR', 'OR')", "2"},
        {"INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
        {"INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
        {"INSTR('CORPORATE FLOOR', 'OR', -1)", "14"},
        {"INSTR('aaa', 'aa', 1, 2)", "2"},
        {"INSTR('abc', 'z')", "0"},
        {"INSTR('abc', 'b', 0)", "0"},
        {"INSTR('ação', 'ã')", "3"},
        {"INSTR('abc', '')", std::nullopt},
        {"INSTR(NULL, 'a')", std::nullopt},
    });
    expectErrors({{"INSTR('abc', 'b', 1, 0)", "ORA-01428"}});
}

TEST_F(OracleFunctions, TextFunctionsAreUnicodeAwareAndNeverReturnEmptyText) {
    expectAll({
        {"UPPER('ímpar')", "ÍMPAR"},
        {"UPPER('ação')", "AÇÃO"},
        {"LOWER('ÇÃO')", "ção"},
        {"INITCAP('joão da SILVA-costa')", "João Da Silva-Costa"},
        {"LENGTH('ação')", "4"},
        {"LENGTH(5.0)", "1"},
        {"LENGTH('')", std::nullopt},
        {"LENGTH(NULL)", std::nullopt},
        {"TRIM('  a b  ')", "a b"},
        {"TRIM('   ')", std::nullopt},
        {"LTRIM('xxaxx', 'x')", "axx"},
        {"RTRIM('xxaxx', 'x')", "xxa"},
        {"RTRIM(5.0)", "5"},
        {"REPLACE('abcabc', 'b', 'X')", "aXcaXc"},
        {"REPLACE('abc', 'b')", "ac"},
        {"REPLACE('abc', 'b', NULL)", "ac"},
        {"REPLACE('abc', NULL, 'x')", "abc"},
        {"REPLACE('b', 'b')", std::nullopt},
        {"REPLACE(NULL, 'a', 'b')", std::nullopt},
        {"CHR(65)", "A"},
        {"CHR(233)", "é"},
        {"CHR(128)", "€"},
        {"CHR(50089)", "é"},
        {"ASCII('A')", "65"},
        {"ASCII('é')", "233"},
        {"ASCII('€')", "128"},
        {"ASCII('ă')", "50307"},
        {"ASCII('')", std::nullopt},
    });
}

TEST_F(OracleFunctions, ConcatTreatsNullsAsEmptyAndNumbersAsOracleText) {
    expectAll({
        {"oconcat('a', NULL, 'b')", "ab"},
        {"oconcat(NULL, NULL)", std::nullopt},
        {"oconcat('', '')", std::nullopt},
        {"oconcat('n=', 5)", "n=5"},
        {"oconcat('v=', 0.5)", "v=.5"},
        {"oconcat(1.0, 2)", "12"},
        {"oconcat('x', 0.1 + 0.2)", "x.3"},
        {"oconcat('a', 'b', 'c', 'd')", "abcd"},
        {"CONCAT(NULL, 'b')", "b"},
    });
}

TEST_F(OracleFunctions, ToDateParsesAndRoundTrips) {
    const double day = platform::DateTime::fromCalendar(2024, 3, 5).days();
    EXPECT_EQ(eval("TO_DATE('05/03/2024') = ?1", day), "1");
    EXPECT_EQ(eval("TO_DATE('05/03/2024 14:07:09') = ?1", tuesday_), "1");
    const std::string fmt = "'DD/MM/YYYY HH24:MI:SS'";
    expectAll({
        {"TO_CHAR(TO_DATE('1/2/2024', 'DD/MM/YYYY'), 'DD/MM/YYYY')", "01/02/2024"},
        {"TO_CHAR(TO_DATE('05-MAR-24', 'DD-MON-RR'), 'DD/MM/YYYY')", "05/03/2024"},
        {"TO_CHAR(TO_DATE('05-march-1999', 'DD-MONTH-YYYY'), 'DD/MM/YYYY')", "05/03/1999"},
        {"TO_CHAR(TO_DATE('20240305', 'YYYYMMDD'), 'DD/MM/YYYY')", "05/03/2024"},
        {"TO_CHAR(TO_DATE('2024-03-05 02:07 PM', 'YYYY-MM-DD HH:MI AM'), 'HH24:MI')", "14:07"},
        {"TO_CHAR(TO_DATE('05/03/2024 12:30 AM', 'DD/MM/YYYY HH12:MI AM'), 'HH24:MI')", "00:30"},
        {"TO_CHAR(TO_DATE('05/03/24', 'DD/MM/YY'), 'YYYY')", "2024"},
        {"TO_CHAR(TO_DATE('29/12/1899 06:00', 'DD/MM/YYYY HH24:MI'), 'DD/MM/YYYY HH24:MI')",
         "29/12/1899 06:00"},
        {"TO_DATE(NULL)", std::nullopt},
        {"TO_DATE('')", std::nullopt},
    });
    // Every second of a long span survives TO_CHAR then TO_DATE, before and after the epoch.
    for (double d = -1000.0; d < 80000.0; d += 37.123456) {
        const QDateTime dt = platform::DateTime(d).toQDateTime();
        const double whole = platform::DateTime::fromCalendar(
                                 dt.date().year(), dt.date().month(), dt.date().day(),
                                 dt.time().hour(), dt.time().minute(), dt.time().second())
                                 .days();
        const Text back = eval("TO_DATE(TO_CHAR(?1, " + fmt + "), " + fmt + ") - ?1", whole);
        ASSERT_TRUE(back.has_value());
        ASSERT_LT(std::fabs(std::stod(*back)), 1e-9) << d;
    }
}

TEST_F(OracleFunctions, ToDateRejectsInvalidTextWithOracleErrors) {
    expectErrors({
        {"TO_DATE('05/13/2024')", "ORA-01843"},
        {"TO_DATE('31/02/2024')", "ORA-01839"},
        {"TO_DATE('32/01/2024')", "ORA-01847"},
        {"TO_DATE('aa/03/2024')", "ORA-01858"},
        {"TO_DATE('05/03/2024 25:00:00')", "ORA-01850"},
        {"TO_DATE('05/03/2024 10:61:00')", "ORA-01851"},
        {"TO_DATE('05/03/2024 10:00:00 extra')", "ORA-01830"},
        {"TO_DATE('05-XYZ-2024', 'DD-MON-YYYY')", "ORA-01843"},
        {"TO_DATE('05/03/2024', 'DD/MM/YYYY/DD')", "ORA-01810"},
        {"TO_DATE('05/03/2024', 'DD/MM/XYZ')", "ORA-01821"},
    });
}

TEST_F(OracleFunctions, ToNumberAcceptsPlainAndFormattedNumbers) {
    expectAll({
        {"TO_NUMBER('12.5')", "12.5"},
        {"TO_NUMBER(' 42 ')", "42"},
        {"typeof(TO_NUMBER('42'))", "integer"},
        {"TO_NUMBER('-1e3')", "-1000"},
        {"TO_NUMBER('.5')", "0.5"},
        {"TO_NUMBER(7.25)", "7.25"},
        {"TO_NUMBER('')", std::nullopt},
        {"TO_NUMBER('1.234,50', '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''')", "1234.5"},
        {"TO_NUMBER('$1,234.50', '$9,999.99')", "1234.5"},
        {"TO_NUMBER('<12>', '99PR')", "-12"},
        {"TO_NUMBER('FF', 'XX')", "255"},
    });
    expectErrors({
        {"TO_NUMBER('abc')", "ORA-01722"},
        {"TO_NUMBER('1.2.3')", "ORA-01722"},
        {"TO_NUMBER('12345', '999')", "ORA-01722"},
        {"TO_NUMBER('1.234', '9D99')", "ORA-01722"},
        {"TRUNC('x1')", "ORA-01722"},
    });
}

TEST_F(OracleFunctions, GreatestLeastAndArithmetic) {
    expectAll({
        {"GREATEST(1, 10, 9)", "10"},
        {"GREATEST('1', '10', '9')", "9"},
        {"GREATEST(10, '9')", "10"},
        {"GREATEST(1.5, 2)", "2"},
        {"LEAST('b', 'a', 'c')", "a"},
        {"LEAST(3, NULL, 1)", std::nullopt},
        {"MOD(11, 4)", "3"},
        {"MOD(-11, 4)", "-3"},
        {"MOD(11, 0)", "11"},
        {"MOD(5.5, 2)", "1.5"},
        {"MOD(1.1, 0.1)", "0.0"},
        {"FLOOR(-2.5)", "-3.0"},
        {"FLOOR(7)", "7"},
        {"CEIL(2.1)", "3.0"},
        {"CEIL(0.1 * 3 * 10)", "3.0"},
        {"SIGN(-4.2)", "-1"},
        {"SIGN(0)", "0"},
        {"ABS(-3)", "3"},
        {"POWER(2, 10)", "1024"},
        {"POWER(2, -1)", "0.5"},
    });
    expectErrors({{"POWER(-8, 0.5)", "ORA-01428"}});
}

TEST_F(OracleFunctions, MonthArithmeticKeepsMonthEnds) {
    expectAll({
        {"TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2024'), 1), 'DD/MM/YYYY')", "29/02/2024"},
        {"TO_CHAR(ADD_MONTHS(TO_DATE('29/02/2024'), 12), 'DD/MM/YYYY')", "28/02/2025"},
        {"TO_CHAR(ADD_MONTHS(TO_DATE('28/02/2023'), 1), 'DD/MM/YYYY')", "31/03/2023"},
        {"TO_CHAR(ADD_MONTHS(TO_DATE('15/03/2024 10:30:00'), -3), 'DD/MM/YYYY HH24:MI')",
         "15/12/2023 10:30"},
        {"TO_CHAR(LAST_DAY(TO_DATE('15/02/2024 10:30:00')), 'DD/MM/YYYY HH24:MI')",
         "29/02/2024 10:30"},
        {"MONTHS_BETWEEN(TO_DATE('31/03/2024'), TO_DATE('29/02/2024'))", "1.0"},
        {"MONTHS_BETWEEN(TO_DATE('15/03/2024'), TO_DATE('15/01/2024'))", "2.0"},
        {"ROUND(MONTHS_BETWEEN(TO_DATE('15/03/2024'), TO_DATE('01/02/2024')), 6)", "1.451613"},
    });
}

TEST_F(OracleFunctions, SessionFunctionsReadTheSessionState) {
    state_.clockOffsetDays = 10.0;
    state_.user = "OPERADOR";
    const double now = platform::DateTime::now().days();
    const double sysdate = real("sysdate()");
    EXPECT_NEAR(sysdate - now, 10.0, 1.0 / 24);
    // SYSDATE is a DATE: whole seconds only.
    const double seconds = (sysdate - std::trunc(sysdate)) * 86400.0;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
    EXPECT_EQ(eval("oracle_user()"), "OPERADOR");

    state_.packageVariables[QStringLiteral("korva.pkg_korva.empresa")] = sql::Value(42);
    state_.packageVariables[QStringLiteral("korva.pkg_korva.nome")] = sql::Value("Frigorífico");
    state_.packageVariables[QStringLiteral("korva.pkg_korva.vazio")] = sql::Value("");
    state_.packageVariables[QStringLiteral("korva.pkg_korva.ativo")] = sql::Value(true);
    state_.packageVariables[QStringLiteral("korva.pkg_korva.data")] =
        sql::Value(platform::DateTime(tuesday_));
    expectAll({
        {"package_variable('KORVA.PKG_KORVA.EMPRESA')", "42"},
        {"typeof(package_variable('korva.pkg_korva.empresa'))", "integer"},
        {"package_variable('korva.pkg_korva.nome')", "Frigorífico"},
        {"package_variable('korva.pkg_korva.vazio')", std::nullopt},
        {"package_variable('korva.pkg_korva.ativo')", "1"},
        {"TO_CHAR(package_variable('korva.pkg_korva.data'), 'DD/MM/YYYY HH24:MI')",
         "05/03/2024 14:07"},
        {"package_variable('korva.pkg_korva.ausente')", std::nullopt},
    });
}

TEST_F(OracleFunctions, LabelFieldExpressionsOnATable) {
    // The shapes the label layouts build, run over a table as the label query does.
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE t(peso NUMBER, nome TEXT, data DATE)", nullptr,
                           nullptr, &err),
              SQLITE_OK)
        << err;
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO t VALUES (1234.5, 'AB', ?1)", -1, &insert, nullptr),
              SQLITE_OK);
    sqlite3_bind_double(insert, 1, tuesday_);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    expectAll({
        {"RPAD(TRIM(TO_CHAR(\"peso\", '9G999D99', 'NLS_NUMERIC_CHARACTERS='',.''')), 10) FROM t",
         "1.234,50  "},
        {"TRIM(TO_CHAR(\"peso\", 'FM9G999D000', 'NLS_NUMERIC_CHARACTERS='',.''')) FROM t",
         "1.234,500"},
        {"RPAD(\"nome\", 10) FROM t", "AB        "},
        {"RPAD(TO_CHAR(\"data\" , 'DD/MM/YYYY HH24:MI'), 18) FROM t", "05/03/2024 14:07  "},
    });
}

}  // namespace
