// A ZPL printer's answer to ~HS read as it arrives: each flag that stops it printing, in the
// operator's words, and answers that are short, cut or damaged.
#include <gtest/gtest.h>

#include "labels/EstadoImpressora.h"

namespace {

using labels::LeituraStatus;

// Frames one string the way the reader expects it: STX, the comma-separated fields, then ETX, CR
// and LF. The cut and damaged cases below are made by removing or replacing these delimiters.
QByteArray linha(const QByteArray& campos) { return '\x02' + campos + "\x03\r\n"; }

// The three strings of a printer that prints, with one field of one string replaced.
QByteArray resposta(int string = 0, int campo = 0, const QByteArray& valor = {}) {
    // The strings hold 12, 11 and 2 fields. Every stopping flag is 0 here, so the unchanged answer
    // must give an empty reason.
    QList<QByteArray> s[3] = {QByteArray("030,0,0,1218,000,0,0,0,000,0,0,0").split(','),
                              QByteArray("001,0,0,0,1,2,6,0,00000000,1,000").split(','),
                              QByteArray("1234,0").split(',')};
    // string counts from 1, so the default 0 changes nothing, while campo counts from 0.
    // resposta(1, 1, "1") turns "030,0,0,1218,..." into "030,1,0,1218,...", which must read as out
    // of paper.
    if (string > 0) s[string - 1][campo] = valor;
    return linha(s[0].join(',')) + linha(s[1].join(',')) + linha(s[2].join(','));
}

// Each case differs from a printing answer in a single field, so a reason that appears can only
// come from that field.
TEST(EstadoImpressora, EachFlagThatStopsThePrinterIsItsReason) {
    struct Caso {
        const char* what;
        QByteArray resposta;
        const char* motivo;  // "": it prints
    } casos[] = {
        {"prints", resposta(), ""},
        {"paper out", resposta(1, 1, "1"), "sem papel"},
        {"paused", resposta(1, 2, "1"), "pausada"},
        {"receive buffer full", resposta(1, 5, "1"), "memória cheia"},
        {"head up", resposta(2, 2, "1"), "cabeça aberta"},
        {"ribbon out", resposta(2, 3, "1"), "sem fita"},
        // Flags that do not stop a label.
        {"formats waiting", resposta(1, 4, "003"), ""},
        {"partial format", resposta(1, 7, "1"), ""},
        {"thermal transfer", resposta(2, 4, "0"), ""},
        {"labels left in the batch", resposta(2, 8, "00000012"), ""},
        {"no static RAM", resposta(3, 1, "1"), ""},
    };
    // A fresh state for each case keeps a flag set by one answer from leaking into the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        labels::EstadoImpressora estado;
        ASSERT_EQ(labels::lerStatus(c.resposta, estado), LeituraStatus::Completa);
        EXPECT_EQ(labels::motivoDoEstado(estado), QString::fromUtf8(c.motivo));
    }
    // This field is a decimal count and not a flag: the eight digits 00000012 must give 12, with
    // the leading zeros ignored.
    labels::EstadoImpressora estado;
    ASSERT_EQ(labels::lerStatus(resposta(2, 8, "00000012"), estado), LeituraStatus::Completa);
    EXPECT_EQ(estado.etiquetasRestantes, 12);
}

// Incompleta is for a good beginning that later bytes can still finish. Danificada is for bytes
// that no later byte can mend, including a string that runs on for 200 characters without an ETX.
// Bytes after the third string do not spoil a whole answer.
TEST(EstadoImpressora, AnAnswerIsReadOnlyWhenItIsWholeAndWellFormed) {
    const QByteArray inteira = resposta();
    struct Caso {
        const char* what;
        QByteArray resposta;
        LeituraStatus leitura;
    } casos[] = {
        {"nothing yet", "", LeituraStatus::Incompleta},
        {"the first string cut", inteira.left(10), LeituraStatus::Incompleta},
        {"cut after ETX", inteira.left(inteira.indexOf('\x03') + 1), LeituraStatus::Incompleta},
        {"two strings", inteira.left(inteira.lastIndexOf('\x02')), LeituraStatus::Incompleta},
        {"all but the last LF", inteira.chopped(1), LeituraStatus::Incompleta},
        {"more after the third string", inteira + "\x02" "0", LeituraStatus::Completa},
        {"no STX", inteira.mid(1), LeituraStatus::Danificada},
        {"text before it", "OK" + inteira, LeituraStatus::Danificada},
        {"ETX without CR LF", linha("030,0,0,1218,000,0,0,0,000,0,0,0").replace("\r\n", "\x02"), LeituraStatus::Danificada},
        {"a field short in string 1", linha("030,0,0,1218,000,0,0,0,000,0,0") + inteira.mid(inteira.indexOf('\n') + 1),
         LeituraStatus::Danificada},
        {"a field more in string 3", QByteArray(inteira).replace("1234,0", "1234,0,0"), LeituraStatus::Danificada},
        {"a flag that is no flag", resposta(1, 1, "2"), LeituraStatus::Danificada},
        {"an empty field", resposta(2, 8, ""), LeituraStatus::Danificada},
        {"a letter in a number", resposta(1, 3, "12A8"), LeituraStatus::Danificada},
        {"a string that never ends", '\x02' + QByteArray(200, '0'), LeituraStatus::Danificada},
        {"STX inside a string", "\x02" "030,0\x02", LeituraStatus::Danificada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        labels::EstadoImpressora estado;
        estado.semPapel = true;  // only a whole answer sets the state
        EXPECT_EQ(labels::lerStatus(c.resposta, estado), c.leitura);
        // semPapel went in as true and both whole answers carry 0 in that field, so Completa must
        // clear it. The other two results must leave it true, which shows that a partial answer
        // changes nothing.
        EXPECT_EQ(estado.semPapel, c.leitura != LeituraStatus::Completa);
    }
}

}  // namespace
