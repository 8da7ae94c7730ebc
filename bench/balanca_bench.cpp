// How many scale frames per second TBalanca decodes: serial frames one by one, network chunks
// through the assembler, damaged frames and bracketed frames.
#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

#include "devices/TBalanca.h"
#include "support/BalancaDemo.h"

namespace {

using devices::TBalanca;

void frames(benchmark::State& state, const std::vector<QString>& sequence, TBalanca b) {
    size_t i = 0;
    for (auto _ : state) {
        b.processarString(sequence[i]);
        benchmark::DoNotOptimize(b.Peso());
        if (++i == sequence.size()) i = 0;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void SerialFrames(benchmark::State& state) {
    frames(state, {"ST,0021500kg", "US,0021540kg", "ST,0021540kg", "ST,0000000kg"}, balancaDemo());
}
BENCHMARK(SerialFrames);

void DamagedFrames(benchmark::State& state) {
    frames(state, {"ST,00-1500kg", "ST,00", QString(300, u'X'), "ST,00A1500kg"}, balancaDemo());
}
BENCHMARK(DamagedFrames);

void BracketedFrames(benchmark::State& state) {
    TBalanca b;
    b.setProtocoloCapturaPeso(2);
    b.setUtilizaEstabilizacaoBalanca(1);
    frames(state, {"[12.50]", "[12.50]", "U12.60", "[12.50][12.5"}, b);
}
BENCHMARK(BracketedFrames);

// A network scale's stream (STX + 12 characters) arriving in chunks of 5 characters.
void NetworkChunks(benchmark::State& state) {
    TBalanca b = balancaDemoRede();
    const QString stream = QString(QChar(2)) + "ST,0021500kg" + QChar(2) + "US,0021540kg";
    std::vector<QString> chunks;
    for (qsizetype i = 0; i < stream.size(); i += 5) chunks.push_back(stream.mid(i, 5));
    int64_t decoded = 0;
    size_t i = 0;
    QString frame;
    for (auto _ : state) {
        frame.clear();
        b.geraStringLeitura(chunks[i], frame);
        if (!frame.isEmpty()) {
            b.processarString(frame);
            benchmark::DoNotOptimize(b.Peso());
            ++decoded;
        }
        if (++i == chunks.size()) i = 0;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(decoded), benchmark::Counter::kIsRate);
}
BENCHMARK(NetworkChunks);

}  // namespace

BENCHMARK_MAIN();
