// The station on the demo plant's PLC line with the real OPC client library, and the PLC played
// by a Modbus server in the test: the handshake of the ready and data flags, a good box, a box
// without pieces, and a PLC that stops answering, refuses writes, restarts or fails mid-box.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "station/ErroCaixa.h"
#include "station/FonteAsuan.h"
#include "support/EstacaoEmExecucao.h"
#include "simulators/SimPlc.h"

namespace {

// The demo station's tags: ready flag 10, data flag 11, data 100..131.
constexpr int kPronto = 10;
constexpr int kDados = 11;
constexpr int kBase = 100;

class EstacaoAsuanTest : public EstacaoEmExecucao {
protected:
    int linhaSelecionada() const override { return 4; }
    void SetUp() override {
        EstacaoEmExecucao::SetUp();
        const quint16 porta = plc.iniciar();
        plant.exec("update korva_pcp.parametro_balanca set plc_tag_server = '127.0.0.1:" + QString::number(porta) +
                   "' where estacao = 'ESTEIRA-DEMO'");
        janela.estadoDispositivo = [this](station::Dispositivo d, station::EstadoDispositivo e, const QString&) {
            if (d == station::Dispositivo::Plc) estadosPlc.push_back(e);
        };
        iniciar();
    }
    // What the health strip heard of the PLC, in order.
    std::vector<station::EstadoDispositivo> estadosPlc;
    // The PLC's side: once the station is ready, the box's characters, then the data flag.
    bool entregar(const QByteArray& caixa) {
        if (!esperar([&] { return plc.registrador(kPronto) == 1 && plc.registrador(kDados) == 0; })) return false;
        for (int i = 0; i < 32; ++i) plc.escrever(kBase + i, i < caixa.size() ? static_cast<unsigned char>(caixa[i]) : 0);
        plc.escrever(kDados, 1);
        return true;
    }

    // The PLC waits for the station: ready flag up, data flag down.
    bool prontoParaCaixa() const { return plc.registrador(kPronto) == 1 && plc.registrador(kDados) == 0; }
    // A good box of line 4: pre-labels 104502, 104505, 104508 ... are product 10202.
    static QString caixa(int preEtiqueta) { return simulators::SimPlc::caixa(10202, preEtiqueta, 21500); }
    // How many times the station has looked at the PLC so far.
    int olhadas() const { return static_cast<int>(log().count("Inicio GetValue")); }
    bool noLog(const QString& texto) const {
        const QStringList l = log();
        return std::any_of(l.begin(), l.end(), [&](const QString& linha) { return linha.startsWith(texto); });
    }
    int statusMostrados() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(status_.size());
    }

    simulators::SimPlc plc;
};

TEST_F(EstacaoAsuanTest, BoxesComeThroughTheFlagsAndAPlcThatStopsAnsweringIsSurvived) {
    // Pre-label 104502 is product 10202 on line 4.
    ASSERT_TRUE(entregar("0000102020000104502R1001%21500g")) << "the station never raised its ready flag";
    ASSERT_TRUE(esperarLinhas(1));
    EXPECT_EQ(mensagens().value(0), "Gerado Lote Entrada");
    // Taking the box lowered both flags; done with it, the station is ready again.
    ASSERT_TRUE(esperar([&] { return plc.registrador(kPronto) == 1 && plc.registrador(kDados) == 0; }));
    EXPECT_EQ(plant.one("select string_plc from korva_pcp.producao_automatica").toString(),
              "0000102020000104502R1001%21500g");

    // A box without pieces.
    ASSERT_TRUE(entregar("0000102020000104505R1000%21500g"));
    ASSERT_TRUE(esperarLinhas(2));
    EXPECT_EQ(mensagens().value(1), station::kErro0010.texto());

    // The PLC goes silent: the flag cannot be read; the station records it and keeps polling.
    ASSERT_TRUE(esperar([&] { return plc.registrador(kPronto) == 1; }));
    plc.silenciar(true);
    ASSERT_TRUE(esperarLinhas(3));
    EXPECT_EQ(mensagens().value(2), station::kErro9996.texto());
    plc.silenciar(false);
    const int antes = static_cast<int>(mensagens().size());
    ASSERT_TRUE(entregar("0000102020000104508R1001%21500g"));
    ASSERT_TRUE(esperar([&] { return mensagens().contains("Gerado Lote Entrada") && mensagens().size() > antes &&
                                     mensagens().last() == "Gerado Lote Entrada"; }))
        << mensagens().join('\n').toStdString();
    EXPECT_EQ(terminou.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the station stopped";
}

TEST_F(EstacaoAsuanTest, AStopLowersTheReadyFlagAndEndsTheThread) {
    ASSERT_TRUE(esperar([&] { return plc.registrador(kPronto) == 1; }));
    thread->DesconectarThread();
    thread->terminate();
    ASSERT_EQ(terminou.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(plc.registrador(kPronto), 0);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();
}

// The PLC refuses the writes that lower the flags of the box it handed over. The station keeps to
// its poll instead of spinning on the box it already took, and sends the clear again, so the line
// moves on once the PLC takes writes again.
TEST_F(EstacaoAsuanTest, AFlagClearThePlcRefusedIsSentAgainWithoutSpinning) {
    ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
    const int statusAntes = statusMostrados();
    plc.setFaults({simulators::SimPlc::Fault::RefuseWrite});
    plc.enfileirar(caixa(104502));
    ASSERT_TRUE(esperarLinhas(1));
    EXPECT_EQ(mensagens().value(0), "Gerado Lote Entrada");
    // The window has taken the box and offered itself again: both writes were refused.
    ASSERT_TRUE(esperar([&] { return statusMostrados() >= statusAntes + 2; }));
    EXPECT_EQ(plc.registrador(kDados), 1);

    const int antes = plc.respostas();
    esperar([] { return false; }, 1000);  // one second of polling
    const int pedidos = plc.respostas() - antes;
    // A 20 ms poll is at most 50 looks a second, each a read of the data flag and the two flags
    // sent again; spinning on the box already taken is thousands of reads.
    EXPECT_LT(pedidos, 150) << "requests to the PLC in one second";
    // The ready flag goes down first: the data flag is cleared only once it is.
    EXPECT_TRUE(noLog("Falha na escrita DSR: 10 = 0"));
    EXPECT_FALSE(noLog("DTR: 100 = 0")) << "the data flag cleared with the ready flag still up";

    plc.setFaults({});
    plc.enfileirar(caixa(104505));
    ASSERT_TRUE(esperarLinhas(2)) << "the data flag was never cleared";
    EXPECT_EQ(mensagens().value(1), "Gerado Lote Entrada");
    EXPECT_EQ(terminou.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the station stopped";
}

// A line waiting for its next box looks at the PLC fifty times a second; the log tells what
// changed, not every look.
TEST_F(EstacaoAsuanTest, AnIdleLineLogsNoLinePerLook) {
    ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
    const int respostas = plc.respostas();
    const qsizetype linhas = log().size();
    ASSERT_TRUE(esperar([&] { return plc.respostas() >= respostas + 20; }));
    EXPECT_LE(log().size() - linhas, 3) << log().mid(linhas).join('\n').toStdString();
}

// A PLC that is down or answers with exceptions: one journal row when the outage starts and none
// while it lasts, no error label (there is no box), a log line when it ends, and the next box
// comes through.
TEST_F(EstacaoAsuanTest, APlcOutageIsOneJournalRowWithoutAnErrorLabel) {
    using simulators::SimPlc;
    struct Caso {
        const char* nome;
        std::function<void(SimPlc&)> cair, voltar;
    };
    const Caso casos[] = {
        {"exceptions to reads", [](SimPlc& p) { p.setFaults({SimPlc::Fault::ReadException}); },
         [](SimPlc& p) { p.setFaults({}); }},
        {"silent", [](SimPlc& p) { p.silenciar(true); }, [](SimPlc& p) { p.silenciar(false); }},
        {"switched off", [](SimPlc& p) { p.parar(); }, [](SimPlc& p) { p.iniciar(); }},
    };
    int preEtiqueta = 104502;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
        const int linhas = linhasDiario();
        c.cair(plc);
        ASSERT_TRUE(esperarLinhas(linhas + 1));
        EXPECT_EQ(mensagens().value(linhas), station::kErro9996.texto());
        // Three more looks at the PLC while it is away (a look a second).
        const auto fim = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(3 * station::FonteAsuan::kEsperaAposFalhaMs + 200);
        ASSERT_TRUE(esperar([&] { return std::chrono::steady_clock::now() >= fim; }));
        c.voltar(plc);
        plc.enfileirar(caixa(preEtiqueta));
        preEtiqueta += 3;
        ASSERT_TRUE(esperar([&] { return linhasDiario() >= linhas + 2; }));
        EXPECT_EQ(mensagens().mid(linhas), (QStringList{station::kErro9996.texto(), "Gerado Lote Entrada"}));
        EXPECT_TRUE(etiquetasErro().isEmpty()) << etiquetasErro().join(',').toStdString();
        EXPECT_TRUE(noLog("Comunicação com o PLC restabelecida"));
    }
    EXPECT_EQ(terminou.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the station stopped";
}

// A PLC that restarts and comes back with its registers cleared: once it answers again the station
// raises its ready flag again, and the next box comes through.
TEST_F(EstacaoAsuanTest, AfterAPlcRestartTheStationRaisesItsReadyFlagAgain) {
    using simulators::SimPlc;
    ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
    SimPlc::FaultTiming timing;
    timing.restartEveryMs = 100;
    timing.restartPauseMs = 1500;
    plc.setFaultTiming(timing);
    plc.setFaults({SimPlc::Fault::ColdRestart});
    ASSERT_TRUE(esperarLinhas(1));  // the station saw the PLC go
    using E = station::EstadoDispositivo;
    // The health strip heard of it as it happened, once, not on every look of the outage.
    ASSERT_TRUE(esperar([&] { return !estadosPlc.empty() && estadosPlc.back() == E::Falhou; }));
    plc.setFaults({});  // one restart
    ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); })) << "the ready flag was never raised again";
    ASSERT_TRUE(esperar([&] { return estadosPlc.back() == E::Conectado; }));
    EXPECT_EQ(estadosPlc, (std::vector<E>{E::Conectado, E::Falhou, E::Conectado}));
    plc.enfileirar(caixa(104502));
    ASSERT_TRUE(esperarLinhas(2));
    EXPECT_EQ(mensagens(), (QStringList{station::kErro9996.texto(), "Gerado Lote Entrada"}));
    EXPECT_TRUE(etiquetasErro().isEmpty());
}

// The PLC fails in the middle of a box: its flags stay up and the box is read again, so it is
// recorded instead of lost, and the failed read is a log line, not a journal row of its own. A box
// whose data cannot be read however often it is tried is one failed row, and the line goes on.
TEST_F(EstacaoAsuanTest, ABoxWhoseDataCouldNotBeReadIsReadAgain) {
    using simulators::SimPlc;
    ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
    plc.setFaults({SimPlc::Fault::DataException});
    plc.enfileirar(caixa(104502));
    ASSERT_TRUE(esperar([&] { return noLog("Falha na leitura dos dados da caixa (tentativa 1 de 3)"); }));
    EXPECT_EQ(plc.registrador(kDados), 1) << "the box's flags were lowered";
    plc.setFaults({});
    ASSERT_TRUE(esperarLinhas(1)) << "the box was lost";
    EXPECT_EQ(mensagens(), QStringList{"Gerado Lote Entrada"});
    EXPECT_EQ(plant.one("select string_plc from korva_pcp.producao_automatica").toString(), caixa(104502));
    EXPECT_TRUE(etiquetasErro().isEmpty());

    // Never readable: every try is a log line, the last one fails the box, once.
    ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
    plc.setFaults({SimPlc::Fault::DataException});
    plc.enfileirar(caixa(104505));
    ASSERT_TRUE(esperarLinhas(2)) << "the handshake hung on a box it cannot read";
    EXPECT_EQ(mensagens().value(1), station::kErro9997.texto());
    EXPECT_TRUE(noLog("Falha na leitura dos dados da caixa (tentativa 3 de 3)"));
    plc.setFaults({});
    plc.enfileirar(caixa(104508));
    ASSERT_TRUE(esperarLinhas(3));
    EXPECT_EQ(mensagens(), (QStringList{"Gerado Lote Entrada", station::kErro9997.texto(), "Gerado Lote Entrada"}));
}

// Every other flag write is applied but its answer lost, so the station times out and writes
// again. A write sent again blindly clears the flag of the box the PLC put up meanwhile, and the
// PLC takes that box as taken: every box sent must be read and journalled once, none skipped.
TEST_F(EstacaoAsuanTest, LostWriteAnswersSkipNoBox) {
    using simulators::SimPlc;
    ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
    plc.setFaults({SimPlc::Fault::LostAnswer});
    QStringList enviadas;
    for (int i = 0; i < 6; ++i) enviadas << caixa(104502 + 3 * i);
    for (const QString& c : enviadas) plc.enfileirar(c);
    const bool todas = esperar([&] { return linhasDiario() >= enviadas.size() && prontoParaCaixa(); }, 30000);
    EXPECT_EQ(plc.tomadasSemLeitura(), 0) << "boxes the station cleared unread";
    ASSERT_TRUE(todas) << plc.pendentes() << " boxes still queued; journal: " << mensagens().join('|').toStdString();
    QStringList lidas;
    for (const auto& row : plant.query("select string_plc from korva_pcp.producao_automatica "
                                       "order by id_producao_automatica").rows)
        lidas << row[0].toString();
    EXPECT_EQ(lidas, enviadas);
    EXPECT_EQ(mensagens(), QStringList(enviadas.size(), "Gerado Lote Entrada"));
    EXPECT_TRUE(noLog("Resposta perdida na escrita DTR: 100 = 0")) << "no answer to a data flag clear was lost";
}

// The PLC raises its data flag with nothing in the data registers, or with the string of the box
// before: the station waits a bounded while for the data, then journals one failed box, takes it
// down, and the box the PLC sends next comes through.
TEST_F(EstacaoAsuanTest, EmptyOrRepeatedDataIsOneFailedBoxAndTheLineGoesOn) {
    using simulators::SimPlc;
    struct Caso {
        const char* nome;
        SimPlc::Fault falha;
    };
    const Caso casos[] = {{"empty data", SimPlc::Fault::EmptyData}, {"repeated data", SimPlc::Fault::RepeatData}};
    int preEtiqueta = 104502;
    // The first box goes through clean, so there is a string to repeat.
    ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
    plc.enfileirar(caixa(preEtiqueta));
    ASSERT_TRUE(esperarLinhas(1));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
        const int linhas = linhasDiario();
        const QString anterior = caixa(preEtiqueta);
        preEtiqueta += 3;
        plc.setFaults({c.falha});
        plc.enfileirar(caixa(preEtiqueta));
        ASSERT_TRUE(esperar([&] { return linhasDiario() >= linhas + 2; }, 15000))
            << "the handshake hung; journal: " << mensagens().join('|').toStdString();
        plc.setFaults({});
        EXPECT_EQ(mensagens().mid(linhas), (QStringList{station::kErro9997.texto(), "Gerado Lote Entrada"}));
        const QString falha = plant.one("select string_plc from korva_pcp.producao_automatica "
                                        "order by id_producao_automatica desc limit 1 offset 1").toString();
        EXPECT_EQ(falha, c.falha == SimPlc::Fault::EmptyData ? QString() : anterior);
        ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
        EXPECT_EQ(linhasDiario(), linhas + 2) << "more than one row for the bad raise";
    }
    EXPECT_EQ(plc.tomadasSemLeitura(), 0);
}

// Reads answer with exceptions while writes still go through, and the PLC restarts cold in the
// middle of it: its registers, the ready flag among them, come back cleared. Once reads answer
// again the station raises its ready flag again, and the next box comes through.
TEST_F(EstacaoAsuanTest, AColdRestartInsideAReadOutageGetsTheReadyFlagRaisedAgain) {
    using simulators::SimPlc;
    ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); }));
    plc.setFaults({SimPlc::Fault::ReadException});
    ASSERT_TRUE(esperarLinhas(1));
    EXPECT_EQ(mensagens().value(0), station::kErro9996.texto());
    // The station's writes went out (the ready flag is up) before the PLC lost its memory.
    ASSERT_EQ(plc.registrador(kPronto), 1);
    SimPlc::FaultTiming timing;
    timing.restartEveryMs = 50;
    timing.restartPauseMs = 100;
    plc.setFaultTiming(timing);
    plc.setFaults({SimPlc::Fault::ReadException, SimPlc::Fault::ColdRestart});
    ASSERT_TRUE(esperar([&] { return plc.registrador(kPronto) == 0; })) << "the PLC did not restart";
    plc.setFaults({SimPlc::Fault::ReadException});
    // Still a read outage, for a few looks more.
    esperar([] { return false; }, 2 * station::FonteAsuan::kEsperaAposFalhaMs);
    plc.setFaults({});
    ASSERT_TRUE(esperar([&] { return prontoParaCaixa(); })) << "the ready flag was never raised again";
    plc.enfileirar(caixa(104502));
    ASSERT_TRUE(esperarLinhas(2));
    EXPECT_EQ(mensagens(), (QStringList{station::kErro9996.texto(), "Gerado Lote Entrada"}));
}

}  // namespace
