// The PLC's fault modes as the station's OPC client meets them: a libmodbus client over a real
// TCP connection to the simulator, which serves on its own thread.
#include <gtest/gtest.h>

#include <modbus.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "simulators/SimPlc.h"

namespace {

using simulators::SimPlc;
using Clock = std::chrono::steady_clock;

constexpr int kRegistro = 50;
constexpr int kValor = 1234;

// A Modbus TCP client of the PLC, connected on construction, with a response timeout.
class Cliente {
public:
    Cliente(quint16 porta, int prazoMs) : ctx_(modbus_new_tcp("127.0.0.1", porta)) {
        if (!ctx_) return;
        modbus_set_response_timeout(ctx_, prazoMs / 1000, (prazoMs % 1000) * 1000);
        conectado_ = modbus_connect(ctx_) == 0;
    }
    ~Cliente() {
        if (!ctx_) return;
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    Cliente(const Cliente&) = delete;
    Cliente& operator=(const Cliente&) = delete;

    bool conectado() const { return conectado_; }
    // The register's value, or -errno.
    int ler(int endereco) {
        uint16_t v = 0;
        return modbus_read_registers(ctx_, endereco, 1, &v) == 1 ? v : -errno;
    }
    // 0, or -errno.
    int escrever(int endereco, int valor) { return modbus_write_register(ctx_, endereco, valor) == 1 ? 0 : -errno; }
private:
    modbus_t* ctx_;
    bool conectado_ = false;
};

class PlcFalhaTest : public ::testing::Test {
protected:
    void SetUp() override {
        plc.escrever(kRegistro, kValor);
        porta = plc.iniciar();
    }

    SimPlc plc;
    quint16 porta = 0;
};

// Reads and writes against each fault that answers them differently.
TEST_F(PlcFalhaTest, ExceptionsAndSilenceMeetTheRequestsTheyAreFor) {
    const int falhou = -EMBXSFAIL;
    struct Caso {
        const char* nome;
        SimPlc::Faults falhas;
        int leitura;  // what a read of kRegistro gives
        int escrita;  // what a write of kRegistro gives
    };
    const Caso casos[] = {
        {"none", {}, kValor, 0},
        {"refuse-write", {SimPlc::Fault::RefuseWrite}, kValor, falhou},
        {"read-exception", {SimPlc::Fault::ReadException}, falhou, 0},
        {"both", {SimPlc::Fault::RefuseWrite, SimPlc::Fault::ReadException}, falhou, falhou},
        {"silent", {SimPlc::Fault::Silent}, -ETIMEDOUT, -ETIMEDOUT},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        plc.escrever(kRegistro, kValor);
        plc.setFaults(caso.falhas);
        {
            Cliente c(porta, 300);
            ASSERT_TRUE(c.conectado());
            EXPECT_EQ(c.ler(kRegistro), caso.leitura);
        }
        // A fresh connection: a silent PLC's late nothing must not meet the next request.
        Cliente c(porta, 300);
        ASSERT_TRUE(c.conectado());
        EXPECT_EQ(c.escrever(kRegistro, 7), caso.escrita);
        EXPECT_EQ(plc.registrador(kRegistro), caso.escrita == 0 ? 7 : kValor) << "a refused write changed it";
    }
}

// A PLC that fails in the middle of a box: reads of the second half of the data registers get an
// exception, the flags and the first half still answer.
TEST_F(PlcFalhaTest, ADataExceptionFailsOnlyTheSecondHalfOfTheBox) {
    const SimPlc::Tags tags;
    plc.setFaults({SimPlc::Fault::DataException});
    struct Caso {
        const char* nome;
        int endereco;
        bool falha;
    };
    const Caso casos[] = {
        {"ready flag", tags.pronto, false},
        {"data flag", tags.dados, false},
        {"first data register", tags.base, false},
        {"last of the first half", tags.base + SimPlc::kRegistrosDados / 2 - 1, false},
        {"first of the second half", tags.base + SimPlc::kRegistrosDados / 2, true},
        {"last data register", tags.base + SimPlc::kRegistrosDados - 1, true},
        {"past the data", tags.base + SimPlc::kRegistrosDados, false},
    };
    Cliente c(porta, 300);
    ASSERT_TRUE(c.conectado());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        plc.escrever(caso.endereco, 7);
        EXPECT_EQ(c.ler(caso.endereco), caso.falha ? -EMBXSFAIL : 7);
    }
    EXPECT_EQ(c.escrever(tags.base + SimPlc::kRegistrosDados - 1, 9), 0) << "writes still go through";
}

TEST_F(PlcFalhaTest, ASlowPlcAnswersOnlyAfterItsDelay) {
    SimPlc::FaultTiming timing;
    timing.slowDelayMs = 400;
    plc.setFaultTiming(timing);
    plc.setFaults({SimPlc::Fault::Slow});
    {
        // A client that waits less than the delay gets no answer.
        Cliente apressado(porta, 150);
        ASSERT_TRUE(apressado.conectado());
        EXPECT_EQ(apressado.ler(kRegistro), -ETIMEDOUT);
    }
    Cliente paciente(porta, 3000);
    ASSERT_TRUE(paciente.conectado());
    const auto inicio = Clock::now();
    EXPECT_EQ(paciente.ler(kRegistro), kValor);
    EXPECT_GE(Clock::now() - inicio, std::chrono::milliseconds(400));
}

// A restart drops the connected client, and the PLC comes back on its port: with its registers,
// or, restarting cold, with every register cleared.
TEST_F(PlcFalhaTest, ARestartDropsTheClientsAndListensAgainOnTheSamePort) {
    std::mutex m;
    std::condition_variable cv;
    bool escutaDeNovo = false;
    plc.parar();
    plc.aoEvento = [&](const QString& e) {
        if (!e.startsWith("listening again")) return;
        std::lock_guard lock(m);
        escutaDeNovo = true;
        cv.notify_all();
    };
    ASSERT_EQ(plc.iniciar(), porta);
    SimPlc::FaultTiming timing;
    timing.restartEveryMs = 400;
    timing.restartPauseMs = 200;
    plc.setFaultTiming(timing);

    struct Caso {
        const char* nome;
        SimPlc::Fault falha;
        int depois;  // the register once the PLC is back
    };
    const Caso casos[] = {
        {"restart", SimPlc::Fault::Restart, kValor},
        {"cold-restart", SimPlc::Fault::ColdRestart, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        {
            std::lock_guard lock(m);
            escutaDeNovo = false;
        }
        plc.escrever(kRegistro, kValor);
        Cliente antes(porta, 1000);
        ASSERT_TRUE(antes.conectado());
        ASSERT_EQ(antes.ler(kRegistro), kValor);
        plc.setFaults({caso.falha});
        // Polled every 20 ms, as a station does, until a read fails.
        const auto limite = Clock::now() + std::chrono::seconds(3);
        bool caiu = false;
        while (!caiu && Clock::now() < limite) {
            caiu = antes.ler(kRegistro) != kValor;
            if (!caiu) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(caiu) << "the polling client was not dropped";
        {
            std::unique_lock lock(m);
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(3), [&] { return escutaDeNovo; }))
                << "the PLC did not listen again";
        }
        plc.setFaults({});
        Cliente depois(porta, 1000);
        ASSERT_TRUE(depois.conectado()) << "nothing listens on port " << porta;
        EXPECT_EQ(depois.ler(kRegistro), caso.depois);
    }
    plc.parar();
    plc.aoEvento = nullptr;
}

// A write whose answer is lost still lands: every other write to a register goes unanswered, so
// the client times out, and the one after it to the same register is answered.
TEST_F(PlcFalhaTest, ALostAnswerStillAppliesTheWrite) {
    plc.setFaults({SimPlc::Fault::LostAnswer});
    for (const int valor : {7, 8, 9, 10}) {
        SCOPED_TRACE(valor);
        // A fresh connection each: after a timeout the stream may hold nothing useful.
        Cliente c(porta, 300);
        ASSERT_TRUE(c.conectado());
        EXPECT_EQ(c.escrever(kRegistro, valor), valor % 2 == 1 ? -ETIMEDOUT : 0);
        EXPECT_EQ(plc.registrador(kRegistro), valor);
    }
    Cliente c(porta, 300);
    ASSERT_TRUE(c.conectado());
    EXPECT_EQ(c.escrever(kRegistro + 1, 5), -ETIMEDOUT) << "a register of its own has a count of its own";
    EXPECT_EQ(c.ler(kRegistro), 10) << "reads are answered";
}

// The station's side of one box, over Modbus: ready up, the data flag once the PLC raised it,
// the data, both flags down. Returns the box's string, empty when the PLC raised nothing.
class Estacao {
public:
    explicit Estacao(quint16 porta) : c_(porta, 1000) {}
    bool conectada() const { return c_.conectado(); }
    std::string caixa(bool lerDados = true) {
        const SimPlc::Tags tags;
        c_.escrever(tags.pronto, 1);
        if (c_.ler(tags.dados) != 1) return "-";
        std::string texto;
        for (int i = 0; lerDados && i < SimPlc::kRegistrosDados; ++i)
            if (const int v = c_.ler(tags.base + i); v > 0) texto += static_cast<char>(v);
        c_.escrever(tags.pronto, 0);
        c_.escrever(tags.dados, 0);
        return texto;
    }

private:
    Cliente c_;
};

// Before each queued box the PLC raises its data flag once over nothing or over the box before;
// the box itself comes next, so the line goes on. A flag cleared before its box was read is a box
// the PLC counts as taken, and lost.
TEST_F(PlcFalhaTest, EmptyAndRepeatedDataComeOnceBeforeEachBox) {
    struct Caso {
        const char* nome;
        SimPlc::Faults falhas;
        std::vector<std::string> vistas;  // what the station reads, raise by raise
    };
    const Caso casos[] = {
        {"none", {}, {"A", "B", "-"}},
        {"empty-data", {SimPlc::Fault::EmptyData}, {"", "A", "", "B", "-"}},
        {"repeat-data", {SimPlc::Fault::RepeatData}, {"A", "A", "B", "-"}},
        {"both", {SimPlc::Fault::EmptyData, SimPlc::Fault::RepeatData}, {"", "A", "A", "B", "-"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        SimPlc novo;
        novo.setFaults(caso.falhas);
        novo.enfileirar("A");
        novo.enfileirar("B");
        Estacao e(novo.iniciar());
        ASSERT_TRUE(e.conectada());
        std::vector<std::string> vistas;
        for (size_t i = 0; i < caso.vistas.size(); ++i) vistas.push_back(e.caixa());
        EXPECT_EQ(vistas, caso.vistas);
        EXPECT_EQ(novo.entregues(), 2);
        EXPECT_EQ(novo.tomadasSemLeitura(), 0);
    }
    SimPlc sem;
    sem.enfileirar("A");
    Estacao e(sem.iniciar());
    ASSERT_TRUE(e.conectada());
    EXPECT_EQ(e.caixa(false), "");
    // The PLC sees the cleared flag on its own next look, after it answered the write.
    const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sem.tomadasSemLeitura() == 0 && std::chrono::steady_clock::now() < ate)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sem.tomadasSemLeitura(), 1) << "a box cleared unread";
}

}  // namespace
