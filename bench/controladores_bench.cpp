// The conveyor lines' costs on the embedded demo plant: the time from a Torfresma controller's
// reading arriving to its answer leaving (box record, journal row and label to a network printer
// included), and the CPU of an Asuan station polling a PLC that has no box. The benchmarks run
// on a worker thread while the main thread serves the sockets and the label jobs' screen steps.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "sql/Connection.h"
#include "station/ContextoEstacao.h"
#include "station/TThreadLeitura.h"
#include "PlantaBench.h"
#include "simulators/SimLabelPrinter.h"
#include "simulators/SimPlc.h"

namespace {

using Clock = std::chrono::steady_clock;

// The bench plant with a network printer that swallows every label, and the window's queue.
struct Planta : PlantaBench {
    std::unique_ptr<simulators::SimLabelPrinter> impressora;
    std::unique_ptr<QObject> dono;

    explicit Planta(int linha) : PlantaBench(linha) {
        platform::synchronize([&] {
            dono = std::make_unique<QObject>();
            impressora = std::make_unique<simulators::SimLabelPrinter>();
            impressora->listen(QHostAddress::LocalHost, 0);
        });
        janela.parametrosProducao.definir("PORTA_IMPRESSORA_1",
                                          "tcp://127.0.0.1:" + QString::number(impressora->port()));
        janela.naJanela = [](std::function<void()> fn) { platform::queue(std::move(fn)); };
    }
    // The reader thread, built on the main thread as the window builds it.
    std::unique_ptr<station::TThreadLeitura> thread() {
        std::unique_ptr<station::TThreadLeitura> t;
        platform::synchronize([&] { t = std::make_unique<station::TThreadLeitura>(janela, dono.get()); });
        return t;
    }
    ~Planta() {
        platform::synchronize([&] {
            impressora.reset();
            dono.reset();
        });
    }
};

quint16 portaLivre() {
    quint16 porta = 0;
    platform::synchronize([&] {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost);
        porta = s.serverPort();
    });
    return porta;
}

// One Torfresma box per iteration: its reading sent, its answer back.
void TorfresmaLeituraAResposta(benchmark::State& state) {
    Planta planta(3);
    const quint16 porta = portaLivre();
    planta.conexao->execute("update korva_pcp.linha_producao set host_automatizacao = '127.0.0.1', "
                            "port_automatizacao = " + QString::number(porta) + " where id_linha_producao = 3", {});
    planta.selecionar(3);
    auto ciclo = planta.thread();
    ciclo->start();
    // The controller: a plain blocking socket, so that only the station uses Qt's event loop.
    const int controlador = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(porta);
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(controlador, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
        state.SkipWithError("the station does not listen");
        platform::synchronize([&] { ciclo->DesconectarThread(); });
        ciclo->terminateAndJoin();
        return;
    }
    const int umSegundo = 1;
    setsockopt(controlador, IPPROTO_TCP, TCP_NODELAY, &umSegundo, sizeof umSegundo);
    timeval limite{10, 0};
    setsockopt(controlador, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    std::vector<double> ms;
    int boas = 0;
    qint64 preEtiqueta = 103001;
    for (auto _ : state) {
        const qint64 produto = (preEtiqueta - 103001) % 2 == 0 ? 10102 : 10202;
        const QByteArray leitura = QByteArray::number(produto).rightJustified(9, '0') +
                                   QByteArray::number(preEtiqueta++).rightJustified(10, '0') + "R1001%21000g\r\n";
        const auto inicio = Clock::now();
        char resposta[256];
        if (send(controlador, leitura.constData(), static_cast<size_t>(leitura.size()), 0) != leitura.size() ||
            recv(controlador, resposta, sizeof resposta, 0) <= 0) {
            state.SkipWithError("no answer");
            break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - inicio).count());
        if (std::string_view(resposta, 3) == "200") ++boas;
    }
    close(controlador);
    platform::synchronize([&] { ciclo->DesconectarThread(); });
    ciclo->terminateAndJoin();
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["max_ms"] = ms.back();
    }
    state.counters["good"] = boas;
}
BENCHMARK(TorfresmaLeituraAResposta)->Iterations(1000)->Unit(benchmark::kMillisecond);

// A started Asuan station whose PLC has no box, for two seconds: the whole process, and the
// station without the simulated PLC's thread.
void AsuanOciosa(benchmark::State& state) {
    Planta planta(4);
    simulators::SimPlc plc;
    const quint16 porta = plc.iniciar();
    planta.conexao->execute("update korva_pcp.parametro_balanca set plc_tag_server = '127.0.0.1:" +
                                QString::number(porta) + "' where estacao = 'ESTEIRA-DEMO'", {});
    for (auto _ : state) {
        auto ciclo = planta.thread();
        rusage antes{};
        getrusage(RUSAGE_SELF, &antes);
        const double plcAntes = plc.segundosDeCpu();
        const auto inicio = Clock::now();
        ciclo->start();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        rusage depois{};
        getrusage(RUSAGE_SELF, &depois);
        const double plcDepois = plc.segundosDeCpu();
        const double parede = std::chrono::duration<double>(Clock::now() - inicio).count();
        const auto segundos = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        const double cpu = segundos(depois.ru_utime) - segundos(antes.ru_utime) + segundos(depois.ru_stime) -
                           segundos(antes.ru_stime);
        // The process holds the PLC too; the station's share leaves the PLC's thread out.
        state.counters["cpu_%"] = 100.0 * cpu / parede;
        state.counters["station_cpu_%"] = 100.0 * (cpu - (plcDepois - plcAntes)) / parede;
        state.counters["plc_reads_per_s"] = plc.respostas() / parede;
        platform::synchronize([&] { ciclo->DesconectarThread(); });
        ciclo->terminateAndJoin();
    }
}
BENCHMARK(AsuanOciosa)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::thread trabalho([&] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        platform::queue([] { QCoreApplication::quit(); });
    });
    const int codigo = QApplication::exec();
    trabalho.join();
    return codigo;
}
