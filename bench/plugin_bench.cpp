// TarnPlugin::process as a host calls it: 48 kHz stereo, 512-sample blocks copied from one
// second of input into the host's buffers, editor closed unless said otherwise. A plain
// copy of the same blocks is the floor.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"

namespace {

using tarn::TarnParams;
using tarn::TarnPlugin;

constexpr float fs = 48000.0f;
constexpr std::size_t block = 512;
constexpr std::size_t seconds_frames = 48000;

struct Stereo {
    std::vector<float> left, right;
};

// Under the default -1.5 dB threshold everywhere: a 0.5 peak pair of sines.
const Stereo& quiet() {
    static const Stereo s = [] {
        Stereo v{std::vector<float>(seconds_frames), std::vector<float>(seconds_frames)};
        for (std::size_t i = 0; i < seconds_frames; ++i) {
            const double w = 2.0 * std::numbers::pi * static_cast<double>(i) / fs;
            v.left[i] = static_cast<float>(0.5 * std::sin(110.0 * w));
            v.right[i] = static_cast<float>(0.5 * std::sin(165.0 * w));
        }
        return v;
    }();
    return s;
}

// A loud mix: kick-like low end, a bass line, mid and high partials and a little noise,
// peaking around +6 dBFS with a beat every 0.5 s.
const Stereo& loud() {
    static const Stereo s = [] {
        Stereo v{std::vector<float>(seconds_frames), std::vector<float>(seconds_frames)};
        std::uint32_t noise = 1;
        for (std::size_t i = 0; i < seconds_frames; ++i) {
            const double t = static_cast<double>(i) / fs;
            const double w = 2.0 * std::numbers::pi * t;
            const double beat = std::fmod(t, 0.5);
            const double kick = 1.2 * std::exp(-beat * 18.0) * std::sin(w * 55.0 * (1.0 + beat));
            noise = noise * 1664525u + 1013904223u;
            const double hiss = 0.05 * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
            const double mix = kick + 0.5 * std::sin(w * 110.0) + 0.3 * std::sin(w * 880.0) +
                               0.15 * std::sin(w * 3520.0) + hiss;
            v.left[i] = static_cast<float>(mix);
            v.right[i] = static_cast<float>(0.9 * mix + 0.2 * std::sin(w * 660.0));
        }
        return v;
    }();
    return s;
}

void report(benchmark::State& state) {
    const auto frames = static_cast<double>(state.iterations() * block);
    state.counters["x_realtime"] =
        benchmark::Counter(frames / 48000.0, benchmark::Counter::kIsRate);
}

// The host's side of one block: fresh input copied into its buffers, then process.
class Host {
  public:
    explicit Host(const Stereo& in) : in_(in), left_(block), right_(block) {}

    void next_block(TarnPlugin* plug) {
        std::memcpy(left_.data(), in_.left.data() + pos_, block * sizeof(float));
        std::memcpy(right_.data(), in_.right.data() + pos_, block * sizeof(float));
        float* channels[] = {left_.data(), right_.data()};
        if (plug) plug->process(channels, 2, block);
        benchmark::DoNotOptimize(left_.data());
        benchmark::DoNotOptimize(right_.data());
        benchmark::ClobberMemory();
        pos_ = pos_ + 2 * block > seconds_frames ? 0 : pos_ + block;
    }

  private:
    const Stereo& in_;
    std::vector<float> left_, right_;
    std::size_t pos_ = 0;
};

void run(benchmark::State& state, const Stereo& in, const std::function<void(TarnParams&)>& setup,
         bool metering = false) {
    TarnPlugin plug;
    setup(*plug.params());
    plug.params()->editor_window().open.store(metering);
    plug.activate(fs, 2);
    plug.reset();
    // An editor draining at its frame rate while the audio runs.
    std::atomic<bool> stop{false};
    std::thread editor;
    if (metering)
        editor = std::thread([&] {
            while (!stop.load(std::memory_order_relaxed)) {
                plug.meter_feed()->try_drain(
                    [](const tarn::MeterRecord& r) { benchmark::DoNotOptimize(r); });
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
        });
    Host host(in);
    for (auto _ : state)
        host.next_block(&plug);
    stop.store(true);
    if (editor.joinable()) editor.join();
    report(state);
}

void defaults(TarnParams&) {}
void per_band(TarnParams& p) {
    p.detector.set_plain(1);
}
void cascade(TarnParams& p) {
    p.mode.set_plain(1);
    p.topology.set_plain(2);
}
void asymmetric(TarnParams& p) {
    p.asymmetry.set_plain(100.0f);
}

void BM_Plugin_Memcpy(benchmark::State& state) {
    Host host(loud());
    for (auto _ : state)
        host.next_block(nullptr);
    report(state);
}

void BM_Plugin_UnderThreshold(benchmark::State& state) {
    run(state, quiet(), defaults);
}
// The loop's own cost: the same with the envelope off, so the engine only compares each
// sample with the threshold.
void BM_Plugin_UnderThresholdEnvelopeOff(benchmark::State& state) {
    run(state, quiet(), [](TarnParams& p) { p.env_on.set_plain(false); });
}
void BM_Plugin_Defaults(benchmark::State& state) {
    run(state, loud(), defaults);
}
void BM_Plugin_DefaultsMetering(benchmark::State& state) {
    run(state, loud(), defaults, true);
}
void BM_Plugin_PerBand(benchmark::State& state) {
    run(state, loud(), per_band);
}
void BM_Plugin_ResidualCascade(benchmark::State& state) {
    run(state, loud(), cascade);
}
void BM_Plugin_Asymmetry100(benchmark::State& state) {
    run(state, loud(), asymmetric);
}

// "Per band" in silence right after a loud burst, when the band filters and Hilbert chains
// decay toward subnormal values: must cost no more than the loud signal itself. A short
// burst every 4 s of audio keeps the decay fresh.
void BM_Plugin_PerBandSilenceAfterBurst(benchmark::State& state) {
    TarnPlugin plug;
    per_band(*plug.params());
    plug.activate(fs, 2);
    plug.reset();
    static const Stereo silence{std::vector<float>(seconds_frames),
                                std::vector<float>(seconds_frames)};
    Host burst(loud()), quiet_host(silence);
    std::size_t n = 0;
    for (auto _ : state) {
        if (n++ % 375 == 0)
            for (int b = 0; b < 8; ++b)
                burst.next_block(&plug);
        quiet_host.next_block(&plug);
    }
    report(state);
}

} // namespace

BENCHMARK(BM_Plugin_Memcpy);
BENCHMARK(BM_Plugin_UnderThreshold);
BENCHMARK(BM_Plugin_UnderThresholdEnvelopeOff);
BENCHMARK(BM_Plugin_Defaults);
BENCHMARK(BM_Plugin_DefaultsMetering);
BENCHMARK(BM_Plugin_PerBand);
BENCHMARK(BM_Plugin_PerBandSilenceAfterBurst);
BENCHMARK(BM_Plugin_ResidualCascade);
BENCHMARK(BM_Plugin_Asymmetry100);
