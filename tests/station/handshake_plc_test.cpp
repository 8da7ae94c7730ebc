// The PLC handshake's state machine, look by look, against a PLC in memory: from each state and
// what the PLC shows, the flag writes it makes and the state it goes to.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <set>
#include <stdexcept>

#include "station/ErroCaixa.h"
#include "station/HandshakePlc.h"

using station::HandshakePlc;
using Estado = HandshakePlc::Estado;
using Tipo = HandshakePlc::Olhada::Tipo;

namespace {

// Tags by key, as texts; a key in falhas fails its reads. A write either lands and is answered,
// is refused, or lands without an answer.
struct PlcNaMemoria : station::PortaPlc {
    // SemResposta stores the value and still returns false, just as Recusa does, so the caller can
    // tell the two apart only by reading the tag back.
    enum class Escrita { Normal, Recusa, SemResposta };
    // A key that was never written reads as an empty text, so a new PLC has both flags down and
    // clearing the map stands for a cold restart.
    std::map<int, QString> tags;
    std::set<int> falhas;
    Escrita escrita = Escrita::Normal;
    // Each attempt is logged before its outcome is decided, so a refused write is listed as well;
    // that is how the refused clear can show "98=0" twice.
    QStringList escritas;  // "98=0", in order

    QString ler(int chave) override {
        // The failure is checked before the value, so a key in falhas throws even when its tag
        // holds a text.
        if (falhas.count(chave)) throw std::runtime_error("Falha na leitura da tag.");
        return tags[chave];
    }
    bool escrever(int chave, const QString& valor) override {
        escritas << QStringLiteral("%1=%2").arg(chave).arg(valor);
        if (escrita == Escrita::Recusa) return false;
        tags[chave] = valor;
        return escrita == Escrita::Normal;
    }
    // A box string in the data tags, one character code each, and its flag up.
    void porCaixa(const QString& texto) {
        // The bound is inclusive, and tags past the end of the text are emptied, so nothing of an
        // earlier, longer string remains. The character '0' is stored as "48", its code in
        // decimal.
        for (int i = 0; i <= HandshakePlc::kQtdeTagLeitura; ++i)
            tags[i] = i < texto.size() ? QString::number(texto[i].unicode()) : QString();
        tags[HandshakePlc::kChaveDados] = QStringLiteral("1");
    }
};

const QString kCaixa = QStringLiteral("0000101030000104501R1001%21500g");

// Each row of the table sets up a PLC, puts the machine straight into a state, looks a number of
// times and compares the whole list of writes and the last look's result.
TEST(HandshakePlc, EachStateTakesThePlcAsItFindsItWithoutABlindWrite) {
    struct Caso {
        const char* nome;
        Estado inicio;
        // Matters for the rows that start in SemPlc: it is the state the machine must return to
        // once the PLC can be read again.
        Estado retomar;  // the step an outage interrupted
        std::function<void(PlcNaMemoria&)> plc;
        int olhadas;
        QStringList escritas;  // over every look
        Estado fim;
        // The last look.
        Tipo tipo;
        // An empty value means no error. The loop also derives semCaixa from it, which must be
        // true for kErro9996 and false for the other values.
        station::ErroCaixa erro;
        QString texto;
        // These mark the change, not the condition: caiu is true on the look that loses the PLC
        // and voltou on the look that finds it again, while a look during a continuing outage has
        // both false.
        bool caiu, voltou;
        // What the PLC does between looks.
        std::function<void(PlcNaMemoria&)> entre = {};
    };
    // With the ready flag already up, a waiting look has nothing to raise, so the expected writes
    // of such a case hold just what the box causes.
    const auto pronto = [](PlcNaMemoria& p) { p.tags[98] = "1"; };
    const auto comCaixa = [](PlcNaMemoria& p) {
        p.tags[98] = "1";
        p.porCaixa(kCaixa);
    };
    // The limit for looks at empty or repeated data: after n - 1 looks the machine is still in
    // Lendo, and look n gives the box up with kErro9997 and takes it down.
    const int n = HandshakePlc::kOlhadasDadosInvalidos;
    const Caso casos[] = {
        {"waiting, ready flag down: raised", Estado::AguardandoDados, {}, [](PlcNaMemoria&) {}, 1, {"98=1"},
         Estado::AguardandoDados, Tipo::Nada, {}, {}, false, false},
        {"waiting, no box", Estado::AguardandoDados, {}, pronto, 1, {}, Estado::AguardandoDados, Tipo::Nada, {}, {},
         false, false},
        {"a box: read, then ready flag down before the data flag", Estado::AguardandoDados, {}, comCaixa, 1,
         {"98=0", "99=0"}, Estado::AguardandoDados, Tipo::Caixa, {}, kCaixa, false, false},
        {"the next look after the box raises the ready flag again", Estado::AguardandoDados, {}, comCaixa, 2,
         {"98=0", "99=0", "98=1"}, Estado::AguardandoDados, Tipo::Nada, {}, {}, false, false},
        {"answers lost: the read-back confirms, nothing sent twice", Estado::AguardandoDados, {},
         [&](PlcNaMemoria& p) {
             // Both writes land but report failure. Reading 98 and then 99 back as "0" settles
             // each one, so each appears once and the state is again AguardandoDados after a
             // single look.
             comCaixa(p);
             p.escrita = PlcNaMemoria::Escrita::SemResposta;
         },
         1, {"98=0", "99=0"}, Estado::AguardandoDados, Tipo::Caixa, {}, kCaixa, false, false},
        {"clear refused: the box is handed over once, the clear waits", Estado::AguardandoDados, {},
         [&](PlcNaMemoria& p) {
             // Nothing lands, so 98 stays up. The first look hands the box over and tries "98=0",
             // the second tries it again and returns Nada; 99 is not written while the ready flag
             // is not known to be down.
             comCaixa(p);
             p.escrita = PlcNaMemoria::Escrita::Recusa;
         },
         2, {"98=0", "98=0"}, Estado::Confirmando, Tipo::Nada, {}, {}, false, false},
        {"acknowledging with the flags still up: taken down, box not read again", Estado::Confirmando, {}, comCaixa,
         1, {"98=0", "99=0"}, Estado::AguardandoDados, Tipo::Nada, {}, {}, false, false},
        {"data flag unreadable while waiting: one outage row", Estado::AguardandoDados, {},
         [&](PlcNaMemoria& p) {
             // The ready flag can still be read here; the data flag failing is enough by itself to
             // count as an outage.
             pronto(p);
             p.falhas = {99};
         },
         1, {}, Estado::SemPlc, Tipo::Falha, station::kErro9996, {}, true, false},
        {"waiting, the ready flag lost between looks (a cold restart): raised again", Estado::AguardandoDados, {},
         pronto, 2, {"98=1"}, Estado::AguardandoDados, Tipo::Nada, {}, {}, false, false,
         [](PlcNaMemoria& p) { p.tags.clear(); }},
        {"the outage goes on: no row", Estado::SemPlc, Estado::AguardandoDados,
         [&](PlcNaMemoria& p) { p.falhas = {98, 99}; }, 1, {}, Estado::SemPlc, Tipo::Nada, {}, {}, false, false},
        {"back from a cold restart: ready flag raised again", Estado::SemPlc, Estado::AguardandoDados,
         [](PlcNaMemoria&) {}, 1, {"98=1"}, Estado::AguardandoDados, Tipo::Nada, {}, {}, false, true},
        {"back during a clear: the clear goes on", Estado::SemPlc, Estado::Confirmando, comCaixa, 1, {"98=0", "99=0"},
         Estado::AguardandoDados, Tipo::Nada, {}, {}, false, true},
        {"the read-back fails while taking the box down: outage, no row", Estado::Confirmando, {},
         [&](PlcNaMemoria& p) {
             // The write of 98 goes out, but the tag cannot be read. The look reports caiu without
             // a Falha, and 99 is left for when the PLC is back.
             comCaixa(p);
             p.falhas = {98};
         },
         1, {"98=0"}, Estado::SemPlc, Tipo::Nada, {}, {}, true, false},
        {"a data tag unreadable: tried again, no row", Estado::AguardandoDados, {},
         [&](PlcNaMemoria& p) {
             // One look fewer than the limit: the failed tag leaves the machine in Lendo, with the
             // box still up and no write made.
             comCaixa(p);
             p.falhas = {5};
         },
         HandshakePlc::kTentativasLeitura - 1, {}, Estado::Lendo, Tipo::Nada, {}, {}, false, false},
        {"a data tag unreadable at the last try: the box fails, taken down", Estado::AguardandoDados, {},
         [&](PlcNaMemoria& p) {
             // The look that reaches the limit reports the characters read before the failing key:
             // keys 0 to 4 give "00001", which is kCaixa.left(5).
             comCaixa(p);
             p.falhas = {5};
         },
         HandshakePlc::kTentativasLeitura, {"98=0", "99=0"}, Estado::AguardandoDados, Tipo::Falha, station::kErro9997,
         kCaixa.left(5), false, false},
        {"a character code that is no character", Estado::AguardandoDados, {},
         [&](PlcNaMemoria& p) {
             // Unlike an unreadable tag, a text that is no number is not tried again: the first
             // look fails the box, keeping "000" from keys 0 to 2.
             comCaixa(p);
             p.tags[3] = "4x";
         },
         1, {"98=0", "99=0"}, Estado::AguardandoDados, Tipo::Falha, station::kErro9997, kCaixa.left(3), false, false},
        {"empty data: waited for", Estado::AguardandoDados, {},
         [&](PlcNaMemoria& p) {
             // The data flag is up while every data tag is empty, as when the flag is seen before
             // the characters.
             pronto(p);
             p.porCaixa({});
         },
         n - 1, {}, Estado::Lendo, Tipo::Nada, {}, {}, false, false},
        {"empty data: bounded", Estado::AguardandoDados, {},
         [&](PlcNaMemoria& p) {
             pronto(p);
             p.porCaixa({});
         },
         n, {"98=0", "99=0"}, Estado::AguardandoDados, Tipo::Falha, station::kErro9997, {}, false, false},
        {"the previous string again: bounded", Estado::AguardandoDados, {}, comCaixa, n, {"98=0", "99=0"},
         Estado::AguardandoDados, Tipo::Falha, station::kErro9997, kCaixa, false, false},
        {"the PLC takes its box back before it is read", Estado::Lendo, {},
         [&](PlcNaMemoria& p) {
             // Key 0 fails so that the string cannot be completed, and the data flag is already
             // down. The machine must drop the read without a write or an error, since there is no
             // box left to acknowledge.
             comCaixa(p);
             p.falhas = {0};
             p.tags[99] = "0";
         },
         2, {}, Estado::AguardandoDados, Tipo::Nada, {}, {}, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new PLC and a new machine for each row, so no retry count, flag or logged write
        // carries over to the next one.
        PlcNaMemoria plc;
        c.plc(plc);
        HandshakePlc h(plc, {}, {});
        h.definirEstado(c.inicio, c.retomar);
        // The repeated-string case: the cycle took this very string last.
        const QString anterior = QString(c.nome).contains("previous") ? kCaixa : QString();
        HandshakePlc::Olhada o;
        for (int i = 0; i < c.olhadas; ++i) {
            // Runs before the second and later looks, never before the first, so the first look
            // sees the PLC just as the row set it up.
            if (i > 0 && c.entre) c.entre(plc);
            o = h.olhar(anterior);
        }
        EXPECT_EQ(plc.escritas, c.escritas);
        EXPECT_EQ(h.estado(), c.fim);
        EXPECT_EQ(o.tipo, c.tipo);
        EXPECT_EQ(o.erro, c.erro);
        EXPECT_EQ(o.texto, c.texto);
        EXPECT_EQ(o.caiu, c.caiu);
        EXPECT_EQ(o.voltou, c.voltou);
        EXPECT_EQ(o.semCaixa, c.erro == station::kErro9996);
    }
}

// A stop lowers the ready flag; no look after it writes, whatever the PLC shows.
TEST(HandshakePlc, AfterAStopNothingIsWritten) {
    PlcNaMemoria plc;
    plc.porCaixa(kCaixa);
    HandshakePlc h(plc, {}, {});
    // The tag for 98 was never set here, and the stop writes "98=0" all the same: it does not
    // depend on the flag having been seen up.
    h.parar();
    EXPECT_EQ(plc.escritas, QStringList{"98=0"});
    // A box is waiting with its data flag up. The log of writes is not cleared after the stop, so
    // finding it unchanged below proves that this look added nothing.
    const HandshakePlc::Olhada o = h.olhar({});
    EXPECT_EQ(o.tipo, Tipo::Nada);
    EXPECT_EQ(plc.escritas, QStringList{"98=0"});
}

}  // namespace
