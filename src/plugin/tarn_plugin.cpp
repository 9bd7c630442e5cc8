#include "plugin/tarn_plugin.h"

#include <algorithm>
#include <cmath>

#include "dsp/decibels.h"
#include "framework/denormals.h"
#include "plugin/tarn_params.h"

namespace tarn {

namespace {

// Output volume in dB: minus the buffer with "Follow buffer" (the ceiling lands on the
// threshold), else the output parameter.
double output_db(const TarnParams& p) {
    return p.out_follow.value() ? -static_cast<double>(p.buffer.value())
                                : static_cast<double>(p.output.value());
}

// The smoothstep 3p^2 - 2p^3 that shapes the start ramp and the bypass fade.
double smoothstep(double p) {
    return (3.0 - 2.0 * p) * p * p;
}

} // namespace

// What one call reads once, before its first sample.
struct TarnPlugin::Block {
    float* io[2] = {nullptr, nullptr}; // buffers of engine channels; null = not in the block
    std::uint32_t written = 0;         // buffer channels the loop writes (0, 1 or 2)
    double target_gain = 1.0;          // G, linear
    bool removed = false;              // listen to what the engine took off
    bool bypass = false;               // fade toward the untouched input
};

TarnPlugin::TarnPlugin() : params_(TarnParams::create()) {
    auto [producer, consumer] = MeterRing::create();
    feed_ = std::make_shared<MeterFeed>(std::move(consumer));
    meter_ = MeterWindow(std::move(producer));
}

TarnPlugin::~TarnPlugin() = default;

void TarnPlugin::activate(float fs, std::uint32_t channels) {
    const double rate = static_cast<double>(fs);
    engine_channels_ = std::clamp<std::uint32_t>(channels, 1, 2);
    settings_cache_ = dsp::LimiterSettings::from_params(*params_);
    engine_.reset(); // free the old engine before building the new one
    engine_.emplace(engine_channels_, settings_cache_, rate);

    meter_.configure(fs);
    feed_->set_sample_rate(fs);

    params_->drive.smoother().reset(fs);
    output_gain_ = dsp::db_to_gain(output_db(*params_));
    const double n = 0.02 * rate; // samples in 20 ms
    output_coef_ = 1.0 - std::exp(-1.0 / n);
    bypass_step_ = start_step_ = 1.0 / std::max(n, 1.0);
    bypass_mix_ = params_->bypass.value() ? 1.0 : 0.0;
    start_ramp_ = 0.0;
}

void TarnPlugin::reset() {
    if (engine_) engine_->reset();
    start_ramp_ = 0.0;
}

void TarnPlugin::process(float* const* channels, std::uint32_t channel_count,
                         std::uint32_t frames) {
    if (!engine_) return;
    const fw::ScopedFlushDenormals flush_denormals;

    const dsp::LimiterSettings settings = dsp::LimiterSettings::from_params(*params_);
    if (!(settings == settings_cache_)) {
        engine_->update(settings);
        settings_cache_ = settings;
    }

    const TarnParams& p = *params_;
    Block block;
    const std::uint32_t present = channels ? std::min(channel_count, engine_channels_) : 0;
    for (std::uint32_t c = 0; c < present; ++c)
        block.io[c] = channels[c];
    block.written = present;
    block.target_gain = dsp::db_to_gain(output_db(p));
    block.removed = p.listen_source() == ListenSource::removed;
    block.bypass = p.bypass.value();
    const bool metering = p.editor_window().open.load(std::memory_order_relaxed);

    if (metering)
        run<true>(block, frames);
    else
        run<false>(block, frames);
}

template <bool Metering> void TarnPlugin::run(const Block& block, std::uint32_t frames) {
    fw::LinearSmoother& drive = params_->drive.smoother();
    dsp::Limiter& engine = *engine_;
    const std::size_t e = engine_channels_;
    const double target_gain = block.target_gain;

    for (std::uint32_t i = 0; i < frames; ++i) {
        double d = static_cast<double>(drive.next());
        if (start_ramp_ < 1.0) {
            // Starts at the drive that cancels the output gain: unity below the threshold.
            const double base = -20.0 * std::log10(output_gain_);
            d = base + (d - base) * smoothstep(start_ramp_);
            start_ramp_ = std::min(start_ramp_ + start_step_, 1.0);
        }
        if (d != drive_db_) { // the only 10^x of the loop, skipped while the drive holds
            drive_db_ = d;
            drive_gain_ = dsp::db_to_gain(d);
        }

        double in[2] = {0.0, 0.0}; // untouched input, before the drive
        double x[2];               // driven input
        double y[2];               // engine output
        for (std::size_t c = 0; c < e; ++c) {
            if (block.io[c]) in[c] = static_cast<double>(block.io[c][i]);
            x[c] = y[c] = drive_gain_ * in[c];
        }
        const dsp::LimiterFrame report = engine.process_frame(y);

        output_gain_ += (target_gain - output_gain_) * output_coef_;
        bypass_mix_ = block.bypass ? std::min(bypass_mix_ + bypass_step_, 1.0)
                                   : std::max(bypass_mix_ - bypass_step_, 0.0);
        const double b = smoothstep(bypass_mix_);

        for (std::uint32_t c = 0; c < block.written; ++c) {
            if (!block.io[c]) continue;
            const double wet = output_gain_ * (block.removed ? x[c] - y[c] : y[c]);
            const double out = b == 0.0 ? wet : b == 1.0 ? in[c] : (in[c] - wet) * b + wet;
            block.io[c][i] = static_cast<float>(out);
        }
        if constexpr (Metering) meter_.fold(x, y, e, report, output_gain_);
    }
}

} // namespace tarn
