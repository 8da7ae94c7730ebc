// The station's own costs, without the weighing window: one box through the reader thread's
// cycle on the embedded demo plant (box record, journal row and label at a port file), the
// hand-over of a reader packet to a waiting cycle, and the CPU an idle running station uses.
// The benchmarks run on a worker thread while the main thread serves the label jobs' screen steps.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "platform/Mailbox.h"
#include "plantdb/PlantDb.h"
#include "sql/Connection.h"
#include "sql/Database.h"
#include "sql/Query.h"
#include "station/ContextoEstacao.h"
#include "station/ListaCaixas.h"
#include "station/TThreadLeitura.h"
#include "PlantaBench.h"
#include "support/FonteFixa.h"

namespace {

using Clock = std::chrono::steady_clock;

using Planta = PlantaBench;

QString leitura(qint64 produto, qint64 preEtiqueta) {
    return QString::number(produto).rightJustified(9, '0') + QString::number(preEtiqueta).rightJustified(10, '0') +
           "R1001%21000g";
}

// One good box per iteration: the reading is handed over ready, so the weighing window is left out.
void CaixaNoCiclo(benchmark::State& state) {
    Planta planta;
    auto fonte = std::make_shared<FonteFixa>();
    station::TThreadLeitura ciclo(planta.janela, fonte, station::SeparacaoLote::sorteioComSemente(1));
    const qint64 produtos[] = {10101, 10102, 10103};
    qint64 preEtiqueta = 100001;
    int boas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fonte->adicionar(leitura(produtos[(preEtiqueta - 100001) % 3], preEtiqueta));
        ++preEtiqueta;
        state.ResumeTiming();
        if (ciclo.turno().vERRO.vazio()) ++boas;
    }
    state.counters["good"] = boas;
    state.counters["ms/box"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(CaixaNoCiclo)->Iterations(1000)->Unit(benchmark::kMillisecond);

// From the reader's packet stored in its mailbox to the cycle's wait taking it.
void PacoteAoCiclo(benchmark::State& state) {
    platform::Mailbox caixa;
    std::atomic<Clock::rep> enviadoEm{0};
    std::vector<double> latencias;
    std::stop_source parar;
    std::atomic<int> tomados{0};
    std::thread ciclo([&] {
        while (!parar.stop_requested()) {
            if (!caixa.waitForValue(Clock::time_point::max(), parar.get_token())) continue;
            caixa.take();
            const auto agora = Clock::now().time_since_epoch().count();
            latencias.push_back(static_cast<double>(agora - enviadoEm.load()) / 1e6);
            ++tomados;
        }
    });
    for (auto _ : state) {
        const int antes = tomados.load();
        enviadoEm = Clock::now().time_since_epoch().count();
        caixa.set(QStringLiteral("0000101010000100001R10010"));
        while (tomados.load() == antes) std::this_thread::yield();
    }
    parar.request_stop();
    ciclo.join();
    std::sort(latencias.begin(), latencias.end());
    state.counters["p50_ms"] = latencias[latencias.size() / 2];
    state.counters["p99_ms"] = latencias[latencias.size() * 99 / 100];
}
BENCHMARK(PacoteAoCiclo)->Iterations(2000);

// A day of 50,000 journal rows on line 1, the newest last, as the window's list reads it.
void encherDia(Planta& planta) {
    planta.conexao->execute(
        "insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, "
        "data_criacao, mensagem_erro) "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000) "
        "select i, 1, case when i % 5 = 0 then null else 100001 + i % 6000 end, "
        "julianday('now', 'localtime') - 2415018.5 - 0.1 + i / 1000000.0, "
        "case when i % 7 = 0 then 'ERROR_0005: ...' else 'Gerado Lote Entrada' end from n",
        {});
}

std::vector<sql::Param> parametrosDoDia() {
    return {{"data_criacao", platform::DateTime::now().datePart()}, {"id_linha_producao", 1}};
}

// The window's batches of the day: rows older than abaixoDe, newest first.
station::ListaCaixas::LerLote lotesDoDia() {
    return [](const sql::Value& abaixoDe) {
        sql::Query pagina;
        pagina.setSql(station::textoSql("main_table_pagina"));
        for (const auto& p : parametrosDoDia()) pagina.setParam(p.name, p.value);
        pagina.setParam("abaixo_de", abaixoDe);
        pagina.setParam("linhas", station::ListaCaixas::kLote);
        pagina.open();
        return pagina.result();
    };
}

// The window's list of a day of 50,000 journal rows up to its first screenful: the statement
// read and the first batch in the list model; the rest is read as the grid scrolls.
void ListaDoDia(benchmark::State& state) {
    Planta planta;
    encherDia(planta);
    station::ListaCaixas lista;
    for (auto _ : state) {
        lista.carregar(lotesDoDia());
        benchmark::DoNotOptimize(lista.rowCount());
    }
    state.counters["rows"] = lista.rowCount();
}
BENCHMARK(ListaDoDia)->Iterations(5)->Unit(benchmark::kMillisecond);

// The list after a box with all 50,000 rows of the day held: one new journal row, read and put
// on top.
void ListaAposCaixa(benchmark::State& state) {
    Planta planta;
    encherDia(planta);
    station::ListaCaixas lista;
    lista.carregar(lotesDoDia());
    while (!lista.todasLidas()) lista.fetchMore({});
    sql::Query novas;
    novas.setSql(station::textoSql("main_table_desde"));
    for (const auto& p : parametrosDoDia()) novas.setParam(p.name, p.value);
    int id = 50000;
    for (auto _ : state) {
        state.PauseTiming();
        ++id;
        planta.conexao->execute(
            "insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
            "id_pre_etiqueta, data_criacao, mensagem_erro) "
            "values (:id, 1, null, julianday('now', 'localtime') - 2415018.5, 'ERROR_0010: ...')",
            {{"id", id}});
        state.ResumeTiming();
        novas.close();
        novas.setParam("id_producao_automatica", *lista.desdeId());
        novas.open();
        lista.acrescentar(novas.result());
    }
    state.counters["rows"] = lista.rowCount();
}
BENCHMARK(ListaAposCaixa)->Iterations(50)->Unit(benchmark::kMillisecond);

// The line's unused pre-labels with their products, for good boxes.
std::vector<std::pair<qint64, qint64>> preEtiquetasLivres(Planta& planta, int quantas) {
    const sql::ResultSet rs = planta.conexao->execute(
        "select pe.id_pre_etiqueta, p.codigo_produto from korva_pcp.pre_etiqueta pe "
        "join korva_ven.produto p on p.sequencial_produto = pe.sequencial_produto "
        "where pe.id_linha_producao = 1 order by pe.id_pre_etiqueta",
        {});
    std::vector<std::pair<qint64, qint64>> livres;
    for (const auto& r : rs.rows) {
        if (static_cast<int>(livres.size()) >= quantas) break;
        livres.emplace_back(r[0].toInt(), r[1].toInt());
    }
    return livres;
}

// One box and what the window does after it: the cycle's box, then the list's rows newer than
// the ones it holds read and put on top.
struct CaixaComLista {
    Planta& planta;
    std::shared_ptr<FonteFixa> fonte = std::make_shared<FonteFixa>();
    station::TThreadLeitura ciclo{planta.janela, fonte, station::SeparacaoLote::sorteioComSemente(1)};
    station::ListaCaixas lista;
    sql::Query novas;

    explicit CaixaComLista(Planta& p) : planta(p) {
        lista.carregar(lotesDoDia());
        novas.setSql(station::textoSql("main_table_desde"));
        for (const auto& par : parametrosDoDia()) novas.setParam(par.name, par.value);
    }
    bool comLista = true;
    std::map<int, int> falhas;  // failed boxes by error code
    bool caixa(qint64 produto, qint64 preEtiqueta) {
        fonte->adicionar(leitura(produto, preEtiqueta));
        const station::ErroCaixa erro = ciclo.turno().vERRO;
        const bool boa = erro.vazio();
        if (!boa) ++falhas[erro.codigo];
        if (!comLista) return boa;
        novas.close();
        novas.setParam("id_producao_automatica", *lista.desdeId());
        novas.open();
        lista.acrescentar(novas.result());
        return boa;
    }
};

// A box's cost as the day fills: the day already holds range(0) journal rows of the line (older
// than the run's, with pre-labels the run does not use) when the boxes start.
void CaixaComDiaCheio(benchmark::State& state) {
    Planta planta;
    const auto livres = preEtiquetasLivres(planta, 6000);
    const int noDia = static_cast<int>(state.range(0));
    if (noDia > 0)
        planta.conexao->execute(
            "insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, "
            "data_criacao, mensagem_erro, origem_automatica) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < :n) "
            "select -i, 1, case when i % 5 = 0 then null else 105001 + i % 4000 end, "
            "julianday('now', 'localtime') - 2415018.5 - 0.2 + i / 10000000.0, "
            "case when i % 7 = 0 then 'ERROR_0005: ...' else 'Gerado Lote Entrada' end, 1 from n",
            {{"n", noDia}});
    CaixaComLista c(planta);
    size_t i = 0;
    int boas = 0;
    for (auto _ : state) {
        const auto [preEtiqueta, produto] = livres[i++ % livres.size()];
        if (c.caixa(produto, preEtiqueta)) ++boas;
    }
    state.counters["good"] = boas;
    state.counters["day_rows"] = noDia;
    state.counters["ms/box"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(CaixaComDiaCheio)->Arg(0)->Arg(10000)->Arg(20000)->Arg(40000)->Iterations(300)->Unit(benchmark::kMillisecond);

long rssKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Tops line 1 up to `quantas` unused pre-labels, copies of its first ones (their products cycle
// as the line's do), so a run can last a whole shift.
void garantirPreEtiquetas(Planta& planta, int quantas) {
    sql::Connection& c = *planta.conexao;
    const int faltam = quantas - static_cast<int>(preEtiquetasLivres(planta, quantas).size());
    if (faltam <= 0) return;
    const auto modelos = preEtiquetasLivres(planta, 6);
    qint64 proxima = c.execute("select max(id_pre_etiqueta) from korva_pcp.pre_etiqueta", {}).rows[0][0].toInt();
    sql::Transaction tx(c);
    for (int i = 0; i < faltam; ++i) {
        ++proxima;
        c.execute("insert into korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, codigo_empresa, id_linha_producao, "
                  "    sequencial_produto, data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote) "
                  "select :nova, :alfa, codigo_empresa, id_linha_producao, sequencial_produto, data_criacao, amostra, "
                  "       amostra_automatica, ultima_etiqueta_lote "
                  "  from korva_pcp.pre_etiqueta where id_pre_etiqueta = :modelo",
                  {{"nova", static_cast<double>(proxima)},
                   {"alfa", QString("%1").arg(proxima, 7, 10, QLatin1Char('0'))},
                   {"modelo", static_cast<double>(modelos[static_cast<size_t>(i) % modelos.size()].first)}});
    }
    tx.commit();
}

// The memory a shift adds: resident size after 1,000 boxes (the start's caches warm) and after
// 10,000, and the growth per 1,000 boxes between them; with the window's list (which holds every
// box's row) and without it.
void MemoriaPorMilCaixas(benchmark::State& state) {
    constexpr size_t kAquecimento = 1000;
    constexpr int kTurno = 10000;
    for (auto _ : state) {
        Planta planta;
        garantirPreEtiquetas(planta, kTurno);
        const auto livres = preEtiquetasLivres(planta, kTurno);
        if (livres.size() < 2 * kAquecimento) {
            state.SkipWithError("the line has too few pre-labels");
            return;
        }
        CaixaComLista c(planta);
        c.comLista = state.range(0) != 0;
        int boas = 0;
        long aquecida = 0;
        for (size_t i = 0; i < livres.size(); ++i) {
            if (c.caixa(livres[i].second, livres[i].first)) ++boas;
            if (i + 1 == kAquecimento) aquecida = rssKb();
        }
        const long final = rssKb();
        state.counters["boxes"] = static_cast<double>(livres.size());
        state.counters["good"] = boas;
        state.counters["rows_held"] = c.lista.rowCount();
        for (const auto& [codigo, n] : c.falhas)
            state.counters[QString("ERROR_%1").arg(codigo, 4, 10, QLatin1Char('0')).toStdString()] = n;
        state.counters["rss_1000_kB"] = static_cast<double>(aquecida);
        state.counters["rss_end_kB"] = static_cast<double>(final);
        state.counters["growth_MB"] = static_cast<double>(final - aquecida) / 1024.0;
        state.counters["kB_per_1000_boxes"] =
            static_cast<double>(final - aquecida) / (static_cast<double>(livres.size() - kAquecimento) / 1000.0);
    }
}
BENCHMARK(MemoriaPorMilCaixas)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

// A started reader thread with no box in front of its reader, for two seconds.
void EstacaoOciosa(benchmark::State& state) {
    Planta planta;
    for (auto _ : state) {
        auto fonte = std::make_shared<FonteFixa>();
        station::TThreadLeitura ciclo(planta.janela, fonte, station::SeparacaoLote::sorteioComSemente(1));
        rusage antes{};
        getrusage(RUSAGE_SELF, &antes);
        const auto inicio = Clock::now();
        ciclo.start();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        rusage depois{};
        getrusage(RUSAGE_SELF, &depois);
        const double parede = std::chrono::duration<double>(Clock::now() - inicio).count();
        const auto segundos = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        const double cpu = segundos(depois.ru_utime) - segundos(antes.ru_utime) + segundos(depois.ru_stime) -
                           segundos(antes.ru_stime);
        state.counters["cpu_%"] = 100.0 * cpu / parede;
        ciclo.terminateAndJoin();
    }
}
BENCHMARK(EstacaoOciosa)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int codigo = 0;
    std::thread trabalho([&] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        platform::queue([] { QCoreApplication::quit(); });
    });
    codigo = QApplication::exec();
    trabalho.join();
    return codigo;
}
