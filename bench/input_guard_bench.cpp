// The input guard alone on 512-frame stereo blocks at 48 kHz, as the processing loop runs it
// before every block: a clean loud block (the scan only) and a block holding one NaN (the
// scan and the rewrite).
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "plugin/input_guard.h"

namespace {

constexpr std::uint32_t block = 512;

void run(benchmark::State& state, bool with_nan) {
    std::vector<float> left(block), right(block);
    for (std::uint32_t i = 0; i < block; ++i) {
        const double w = 2.0 * std::numbers::pi * static_cast<double>(i) / 48000.0;
        left[i] = static_cast<float>(0.9 * std::sin(110.0 * w));
        right[i] = static_cast<float>(0.9 * std::sin(165.0 * w));
    }
    for (auto _ : state) {
        if (with_nan) left[block / 2] = std::numeric_limits<float>::quiet_NaN();
        tarn::guard_input(left.data(), block);
        tarn::guard_input(right.data(), block);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    const auto frames = static_cast<double>(state.iterations() * block);
    state.counters["x_realtime"] =
        benchmark::Counter(frames / 48000.0, benchmark::Counter::kIsRate);
}

void BM_InputGuard_Clean(benchmark::State& state) {
    run(state, false);
}
void BM_InputGuard_OneNaN(benchmark::State& state) {
    run(state, true);
}

} // namespace

BENCHMARK(BM_InputGuard_Clean);
BENCHMARK(BM_InputGuard_OneNaN);
