// The engine alone, 48 kHz stereo, in 512-frame blocks copied from one second of input:
// the saturator with the envelope off on a quiet and a loud input, the residual cascade,
// the envelope's two detectors, and a plain copy of the same blocks as the floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "dsp/limiter.h"

namespace {

using tarn::dsp::Limiter;
using tarn::dsp::LimiterSettings;
using tarn::dsp::ResidualTopology;

constexpr double fs = 48000.0;
constexpr std::size_t block = 512;

// One second of interleaved stereo sine, 110 Hz left and 165 Hz right, peak `amp`.
std::vector<double> sine_input(double amp) {
    std::vector<double> v(2 * 48000);
    for (std::size_t i = 0; i < 48000; ++i) {
        const double w = 2.0 * std::numbers::pi * static_cast<double>(i) / fs;
        v[2 * i] = amp * std::sin(w * 110.0);
        v[2 * i + 1] = amp * std::sin(w * 165.0);
    }
    return v;
}

const std::vector<double>& quiet() {
    static const std::vector<double> v = sine_input(0.5); // under the -1.5 dB threshold
    return v;
}

const std::vector<double>& loud() {
    static const std::vector<double> v = sine_input(2.0); // about 7.5 dB over it
    return v;
}

void report(benchmark::State& state) {
    const auto frames = static_cast<double>(state.iterations() * block);
    state.counters["x_realtime"] = benchmark::Counter(frames / fs, benchmark::Counter::kIsRate);
}

void run(benchmark::State& state, const LimiterSettings& settings, const std::vector<double>& in) {
    Limiter lim(2, settings, fs);
    std::vector<double> work(2 * block);
    std::size_t pos = 0;
    for (auto _ : state) {
        std::memcpy(work.data(), in.data() + pos, work.size() * sizeof(double));
        for (std::size_t i = 0; i < block; ++i) lim.process_frame(work.data() + 2 * i);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
        pos = pos + 2 * block + 2 * block > in.size() ? 0 : pos + 2 * block;
    }
    report(state);
}

LimiterSettings saturator(double asymmetry) {
    LimiterSettings s;
    s.envelope_on = false;
    s.asymmetry = asymmetry;
    return s;
}

void BM_Copy(benchmark::State& state) {
    const std::vector<double>& in = loud();
    std::vector<double> work(2 * block);
    std::size_t pos = 0;
    for (auto _ : state) {
        std::memcpy(work.data(), in.data() + pos, work.size() * sizeof(double));
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
        pos = pos + 2 * block + 2 * block > in.size() ? 0 : pos + 2 * block;
    }
    report(state);
}

void BM_Saturator_UnderThreshold(benchmark::State& state) { run(state, saturator(0.0), quiet()); }
void BM_Saturator_LoudTanh(benchmark::State& state) { run(state, saturator(0.0), loud()); }
void BM_Saturator_LoudTanhAsymmetric(benchmark::State& state) {
    run(state, saturator(1.0), loud());
}

void BM_Residual_Cascade(benchmark::State& state) {
    LimiterSettings s = saturator(0.0);
    s.residual = true;
    s.topology = ResidualTopology::cascade;
    run(state, s, loud());
}

void BM_Envelope_PeakHold(benchmark::State& state) { run(state, LimiterSettings{}, loud()); }
void BM_Envelope_PerBand(benchmark::State& state) {
    LimiterSettings s;
    s.per_band = true;
    run(state, s, loud());
}

} // namespace

BENCHMARK(BM_Copy);
BENCHMARK(BM_Saturator_UnderThreshold);
BENCHMARK(BM_Saturator_LoudTanh);
BENCHMARK(BM_Saturator_LoudTanhAsymmetric);
BENCHMARK(BM_Residual_Cascade);
BENCHMARK(BM_Envelope_PeakHold);
BENCHMARK(BM_Envelope_PerBand);
