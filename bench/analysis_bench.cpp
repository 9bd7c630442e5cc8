// The editor's analysis state: one drain of a full meter ring (4096 records, 16.4 s of
// audio at one record per 4 ms) into the history, and the burst simulation that runs while
// the user turns an envelope time control, for each detector at three run lengths. The
// simulation's x_realtime counts both of its runs (50 Hz and 2 kHz) as audio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "editor/state/analysis_state.h"

namespace {

using tarn::MeterRecord;
using tarn::MeterRing;
using tarn::dsp::EnvelopeSettings;
using tarn::editor::AnalysisState;
using tarn::editor::BurstResponse;

void BM_AnalysisDrainFullRing(benchmark::State& state) {
    auto [producer, consumer] = MeterRing::create();
    auto feed = std::make_shared<tarn::MeterFeed>(std::move(consumer));
    AnalysisState analysis(tarn::TarnParams::create(), feed);
    MeterRecord r;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < MeterRing::capacity; ++i) {
            r.input_max = static_cast<float>(i);
            producer.push(r);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(analysis.drain());
        benchmark::DoNotOptimize(analysis.latest());
    }
    const auto records = static_cast<double>(state.iterations() * MeterRing::capacity);
    state.counters["x_realtime"] = benchmark::Counter(records * 0.004, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalysisDrainFullRing);

// The three runs: 0 the shortest (0.61 s: release, hold and periods 0), 1 the defaults
// (0.84 s), 2 the longest (2.86 s: release 1 s).
EnvelopeSettings burst_key(std::int64_t run, bool per_band) {
    EnvelopeSettings key;
    key.per_band = per_band;
    if (run == 0) key.release = key.hold = key.periods = 0.0;
    if (run == 2) key.release = 1.0;
    return key;
}

// Arg 0: detector (0 "Peak hold", 1 "Per band"); arg 1: the run above.
void BM_BurstSimulation(benchmark::State& state) {
    const bool per_band = state.range(0) != 0;
    const EnvelopeSettings key = burst_key(state.range(1), per_band);
    double seconds = 0.0;
    for (auto _ : state) {
        const BurstResponse r = BurstResponse::simulate(key);
        benchmark::DoNotOptimize(r.response_2khz.data());
        seconds += 2.0 * static_cast<double>(r.duration);
    }
    state.SetLabel(per_band ? "per band" : "peak hold");
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BurstSimulation)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

} // namespace
