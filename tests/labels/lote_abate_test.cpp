// Pieces of a box linked to the slaughter lots they came from, and the slaughter register marks of
// a carcass badge.
#include "support/BoxesFixture.h"
#include "labels/LoteAbate.h"
#include "labels/RegistroAbate.h"
#include "platform/Exceptions.h"

namespace {

// The box row has to be stored before the links are made, so caixa() adds it and then hands back a
// job whose label asks for the lot update. The tests differ in the shares they pass and in what
// they break beforehand.
class LoteAbateTest : public BoxesFixture {
protected:
    // Each pair is one share, lot number then pieces. A lot may come more than once and is passed
    // on as given, because adding up is the job of the code under test.
    labels::JobContext caixa(int id, std::vector<std::pair<int, int>> partes) {
        addBox(id, "C" + QString::number(id));
        labels::TEtiqueta e = etiquetaValida();
        e.atualizaLoteAbate = 1;
        e.idLoteEntradaGerado = static_cast<double>(id);
        e.listaLoteAbate = std::make_shared<labels::TListaLoteAbate>();
        // The entries own their shares through unique_ptr, so the list itself cannot be copied;
        // labels hold it through a shared_ptr instead.
        for (const auto& [lote, pecas] : partes)
            e.listaLoteAbate->emplace_back(QString::number(lote), std::make_unique<labels::TLoteAbate>(labels::TLoteAbate{lote, pecas}));
        return job(e);
    }
    // "box:lot=pieces" of every link, in key order.
    QStringList vinculos() {
        QStringList out;
        for (const auto& r : query("select id_lote_entrada, id_lote_abate, quantidade_peca "
                                   "from korva_pcp.lote_entrada_lote_abate order by id_lote_entrada_lote_abate")
                                 .rows)
            out << r[0].toString() + ":" + r[1].toString() + "=" + r[2].toString();
        return out;
    }
    // Reads the counter row itself instead of drawing from it, so that checking the sequence does
    // not move it.
    double sequencia() {
        return one("select value from korva_pcp.esteira_sequence where name = 'sq_lote_entrada_lote_abate'").toDouble();
    }
};

TEST_F(LoteAbateTest, SharesOfTheSameLotAddUpInOneLink) {
    // Lot 1 comes twice with lot 2 between, so 3 + 4 pieces must meet in one link of 7 although
    // the two shares are not neighbours.
    auto j = caixa(900, {{1, 3}, {2, 2}, {1, 4}});
    // A second owner, taken before the call: the job drops its own pointer, and without this one
    // the emptied list could not be looked at.
    const std::shared_ptr<labels::TListaLoteAbate> lista = j.etiqueta.listaLoteAbate;

    labels::AtualizarLoteAbate(j);

    EXPECT_EQ(vinculos(), (QStringList{"900:1=7", "900:2=2"}));
    EXPECT_EQ(sequencia(), 3);  // drawn for every share, the third one unused
    EXPECT_EQ(one("select max(id_lote_entrada_lote_abate) from korva_pcp.lote_entrada_lote_abate").toInt(), 2);
    EXPECT_TRUE(lista->empty());  // the shares were freed, also for the caller's copy
    EXPECT_FALSE(j.etiqueta.listaLoteAbate);
}

TEST_F(LoteAbateTest, TwoBoxesOfOneLotGetALinkEach) {
    auto a = caixa(900, {{1, 3}});
    auto b = caixa(901, {{1, 5}});
    labels::AtualizarLoteAbate(a);
    // Lot 1 already has a link from box 900, so a match on the lot alone would add 5 to it, giving
    // 8, and leave box 901 without one.
    labels::AtualizarLoteAbate(b);
    EXPECT_EQ(vinculos(), (QStringList{"900:1=3", "901:1=5"}));
}

TEST_F(LoteAbateTest, RejectedLabelLeavesTheListAlone) {
    auto j = caixa(900, {{1, 3}});
    // With the label rejected, the call must return before it touches the database or the list;
    // the share object itself is checked below too, not just the entry that owns it.
    j.validouEtq = false;

    labels::AtualizarLoteAbate(j);

    EXPECT_TRUE(vinculos().isEmpty());
    ASSERT_TRUE(j.etiqueta.listaLoteAbate);
    ASSERT_EQ(j.etiqueta.listaLoteAbate->size(), 1u);
    EXPECT_TRUE(j.etiqueta.listaLoteAbate->front().second);
}

TEST_F(LoteAbateTest, FailingSequenceCancelsTheBoxAndEndsTheJob) {
    // Without its counter row the first draw fails, at a moment when the box row from caixa()
    // already exists and has to be taken back.
    exec("delete from korva_pcp.esteira_sequence where name = 'sq_lote_entrada_lote_abate'");
    auto j = caixa(900, {{1, 3}, {2, 2}});
    const std::shared_ptr<labels::TListaLoteAbate> lista = j.etiqueta.listaLoteAbate;

    EXPECT_THROW(labels::AtualizarLoteAbate(j), platform::SilentAbort);

    const auto msgs = mensagens();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r"
                                           "Sequence KORVA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE não existe!"));
    EXPECT_EQ(msgs[0].fontSize, 12);
    // The shares are released on the failing path as well, not just after a successful update.
    EXPECT_TRUE(lista->empty());
    EXPECT_FALSE(j.etiqueta.listaLoteAbate);
    EXPECT_EQ(count("select count(*) from korva_pcp.lote_entrada where id_lote_entrada = 900"), 0);
    // The reason on record is the message shown to the user with "06-" put before it.
    EXPECT_EQ(one("select motivo from korva_pcp.lote_entrada_cancelamento where id_lote_entrada = 900").toString(),
              "06-" + msgs[0].text);
}

// Demo register: badges "0001A", "0001B" ... "0020B" of today's slaughter, company 1, none printed.
class RegistroAbateTest : public BoxesFixture {
protected:
    // The day is read from the register itself, after the base set-up, so that it equals the
    // stored data_abate exactly.
    void SetUp() override {
        BoxesFixture::SetUp();
        diaAbate = one("select max(data_abate) from korva_pec.registro_abate").toDateTime();
    }
    // Day and company are parameters because they help pick the rows; the company defaults to 1,
    // that of the demo register.
    void marcar(const QString& cracha, bool segundaVia, const sql::Value& dia, const sql::Value& empresa = 1) {
        labels::TEtiqueta e = etiquetaValida();
        e.cracha = cracha;
        e.seta2ViaImpressa = segundaVia;
        e.dataAbate = dia;
        e.codigoEmpresa = empresa;
        auto j = job(e);
        labels::MarcarRegistroAbate(j, e);
    }
    // "badge:printed/reprinted/user" of the badges starting with prefix.
    QStringList marcas(const QString& prefixo) {
        QStringList out;
        for (const auto& r : query("select cracha, imprimiu, segunda_via, usuario_segunda_via from korva_pec.registro_abate "
                                   "where cracha like :p order by cracha",
                                   {{"p", prefixo + "%"}})
                                 .rows)
            out << r[0].toString() + ":" + r[1].toString() + "/" + r[2].toString() + "/" + r[3].toString();
        return out;
    }
    platform::DateTime diaAbate;
};

TEST_F(RegistroAbateTest, PrintMarksBothSidesOfTheBadge) {
    marcar("0001A", false, diaAbate);
    // Side A alone was passed, yet side B is marked as well: the rows are found by the badge
    // number without its side letter.
    EXPECT_EQ(marcas("0001"), (QStringList{"0001A:1/0/", "0001B:1/0/"}));
    EXPECT_EQ(marcas("0002"), (QStringList{"0002A:0/0/", "0002B:0/0/"}));
}

TEST_F(RegistroAbateTest, SecondCopyMarksPrintedRowsAsReprinted) {
    // One side counts as printed beforehand. The call then names the other side, and still it is
    // 0003A that becomes a reprint with its user, while the unprinted 0003B stays as it was.
    exec("update korva_pec.registro_abate set imprimiu = 1 where cracha = '0003A'");
    marcar("0003B", true, diaAbate);
    EXPECT_EQ(marcas("0003"), (QStringList{"0003A:1/1/KORVA$ADMIN", "0003B:0/0/"}));
}

TEST_F(RegistroAbateTest, SecondCopyOfANeverPrintedBadgeMarksItPrinted) {
    // With no printed row to mark as a reprint, the request counts as a first print: both sides
    // get 1/0 and no reprint user.
    marcar("0004A", true, diaAbate);
    EXPECT_EQ(marcas("0004"), (QStringList{"0004A:1/0/", "0004B:1/0/"}));
}

TEST_F(RegistroAbateTest, OtherDayOrCompanyIsNotTouched) {
    // Each call differs from the stored rows in one key, first the day and then the company, so
    // either one alone must be enough to rule the badge out.
    marcar("0005A", false, platform::DateTime(diaAbate.days() - 1));
    marcar("0005A", false, diaAbate, 2);
    EXPECT_EQ(marcas("0005"), (QStringList{"0005A:0/0/", "0005B:0/0/"}));
}

}  // namespace
