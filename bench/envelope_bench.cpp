// The envelope limiter alone, 48 kHz stereo: both detectors on a loud mix,
// and "Per band" in the silence after a burst, where the filter tails sit in
// subnormal numbers unless flush-to-zero is on.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "dsp/envelope_limiter.h"

namespace {

using tarn::dsp::EnvelopeLimiter;
using tarn::dsp::EnvelopeSettings;

constexpr double fs = 48000.0;
constexpr std::size_t block = 512;
constexpr double threshold = 0.25;

// One second of a loud stereo mix: bass, mids and a bright partial.
const std::vector<std::array<double, 2>>& loud_mix() {
    static const std::vector<std::array<double, 2>> mix = [] {
        std::vector<std::array<double, 2>> m(48000);
        for (std::size_t i = 0; i < m.size(); ++i) {
            const double t = static_cast<double>(i) / fs;
            const double w = 2.0 * std::numbers::pi * t;
            m[i][0] =
                0.6 * std::sin(w * 55.0) + 0.3 * std::sin(w * 440.0) + 0.2 * std::sin(w * 5000.0);
            m[i][1] =
                0.5 * std::sin(w * 82.0) + 0.35 * std::sin(w * 660.0) + 0.2 * std::sin(w * 7000.0);
        }
        return m;
    }();
    return mix;
}

EnvelopeSettings settings(bool per_band) {
    EnvelopeSettings s;
    s.per_band = per_band;
    return s;
}

void run(benchmark::State& state, EnvelopeLimiter env,
         const std::vector<std::array<double, 2>>& input) {
    std::size_t pos = 0;
    double sink = 0.0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < block; ++i) {
            sink += env.process(input[pos], threshold).gain;
            pos = pos + 1 == input.size() ? 0 : pos + 1;
        }
        benchmark::DoNotOptimize(sink);
    }
    const auto frames = static_cast<double>(state.iterations() * block);
    state.counters["x_realtime"] = benchmark::Counter(frames / fs, benchmark::Counter::kIsRate);
}

void BM_EnvelopeLoud(benchmark::State& state) {
    const bool per_band = state.range(0) != 0;
    state.SetLabel(per_band ? "per band" : "peak hold");
    run(state, EnvelopeLimiter(2, settings(per_band), fs), loud_mix());
}
BENCHMARK(BM_EnvelopeLoud)->Arg(0)->Arg(1);

// "Per band" after one second of the loud mix and a minute of silence: by
// then almost every filter state has settled into a subnormal limit cycle.
// Built once and copied into each run.
const EnvelopeLimiter& after_burst() {
    static const EnvelopeLimiter env = [] {
        EnvelopeLimiter e(2, settings(true), fs);
        for (const auto& frame : loud_mix()) {
            e.process(frame, threshold);
        }
        const std::array<double, 2> silent{0.0, 0.0};
        for (int i = 0; i < 60 * 48000; ++i) {
            e.process(silent, threshold);
        }
        return e;
    }();
    return env;
}

void BM_EnvelopeSilenceAfterBurst(benchmark::State& state) {
    const bool ftz = state.range(0) != 0;
    state.SetLabel(ftz ? "per band, FTZ/DAZ" : "per band, subnormals");
    const std::vector<std::array<double, 2>> silence(48000, {0.0, 0.0});
    EnvelopeLimiter env = after_burst();
#if defined(__SSE2__)
    const unsigned saved = _mm_getcsr();
    if (ftz) {
        _mm_setcsr(saved | 0x8040u); // flush-to-zero and denormals-are-zero
    }
#endif
    run(state, env, silence);
#if defined(__SSE2__)
    _mm_setcsr(saved);
#endif
}
BENCHMARK(BM_EnvelopeSilenceAfterBurst)->Arg(0)->Arg(1);

} // namespace
