// TarnPlugin::process under drive automation: a new drive value before every 512-sample
// block (48 kHz stereo), as a host's parameter events bring it, so the drive ramp never
// rests and its per-sample step is on the measured path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"

namespace {

constexpr float fs = 48000.0f;
constexpr std::size_t block = 512;

void BM_Plugin_DriveAutomated(benchmark::State& state) {
    tarn::TarnPlugin plug;
    plug.activate(fs, 2);
    plug.reset();
    // Quiet enough to stay under the threshold at every drive reached.
    std::vector<float> source(block);
    for (std::size_t i = 0; i < block; ++i)
        source[i] = static_cast<float>(
            0.01 * std::sin(2.0 * std::numbers::pi * 110.0 * static_cast<double>(i) / fs));
    std::vector<float> left(block), right(block);
    std::size_t n = 0;
    for (auto _ : state) {
        plug.params()->drive.set_normalized(n++ % 2 ? 0.25f : 0.75f);
        left = source;
        right = source;
        float* channels[] = {left.data(), right.data()};
        plug.process(channels, 2, block);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    const auto frames = static_cast<double>(state.iterations() * block);
    state.counters["x_realtime"] = benchmark::Counter(frames / 48000.0, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Plugin_DriveAutomated);
