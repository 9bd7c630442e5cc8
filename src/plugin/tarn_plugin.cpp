#include "plugin/tarn_plugin.h"

#include <algorithm>
#include <cmath>

#include "dsp/decibels.h"
#include "framework/denormals.h"
#include "plugin/input_guard.h"
#include "plugin/limiter_settings_from_params.h"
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
    return (3.0 - 2.0 * p) * (p * p);
}

} // namespace

TarnPlugin::TarnPlugin() : params_(TarnParams::create()) {
    auto [producer, consumer] = MeterRing::create();
    feed_ = std::make_shared<MeterFeed>(std::move(consumer));
    meter_ = MeterWindow(std::move(producer));
}

TarnPlugin::~TarnPlugin() = default;

void TarnPlugin::activate(float fs, std::uint32_t channels) {
    const double rate = static_cast<double>(fs);
    engine_channels_ = std::clamp<std::uint32_t>(channels, 1, 2);
    settings_cache_ = limiter_settings_from_params(*params_);
    engine_.reset(); // free the old engine before building the new one
    engine_.emplace(engine_channels_, settings_cache_, rate);

    meter_.configure(fs);
    feed_->set_sample_rate(fs);

    params_->reset_smoothers(fs);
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

void TarnPlugin::settle() {
    params_->request_smoother_jumps(); // taken up by the next block's follow_values
    output_gain_ = dsp::db_to_gain(output_db(*params_));
    bypass_mix_ = params_->bypass.value() ? 1.0 : 0.0;
}

void TarnPlugin::process(float* const* channels, std::uint32_t channel_count,
                         std::uint32_t frames) {
    if (!engine_) return;
    const fw::ScopedFlushDenormals flush_denormals;
    params_->follow_values(); // the drive ramp heads for the value every other view shows

    const dsp::LimiterSettings settings = limiter_settings_from_params(*params_);
    if (!(settings == settings_cache_)) {
        engine_->update(settings);
        settings_cache_ = settings;
    }

    const TarnParams& p = *params_;
    Block block;
    // Channels the engine has and the buffer brings, up to the first missing pointer.
    const std::uint32_t wanted = channels ? std::min(channel_count, engine_channels_) : 0;
    while (block.written < wanted && channels[block.written]) {
        block.io[block.written] = channels[block.written];
        ++block.written;
    }
    // Before anything reads them: non-finite and absurd samples become silence, subnormal
    // ones a signed zero. The bypass path and the meters see the same cleaned input.
    for (std::uint32_t c = 0; c < block.written; ++c)
        guard_input(block.io[c], frames);
    // The 10^x only when the output volume has moved since the last call.
    const double target_db = output_db(p);
    if (!(target_db == target_db_)) {
        target_db_ = target_db;
        target_gain_ = dsp::db_to_gain(target_db);
    }
    block.target_gain = target_gain_;
    block.removed = p.listen_source() == ListenSource::removed;
    block.bypass = p.bypass.value();
    block.drive_ramping = p.drive.smoother().steps_left() > 0;
    const bool metering = p.editor_window().open.load(std::memory_order_relaxed);

    // The output gain need not sit on its target: the one-pole can settle an ulp short of
    // it, where its update returns the same value for good.
    const bool gain_settled =
        output_gain_ + (block.target_gain - output_gain_) * output_coef_ == output_gain_;
    const bool steady = !block.drive_ramping && start_ramp_ >= 1.0 && gain_settled &&
                        bypass_mix_ == (block.bypass ? 1.0 : 0.0);
    std::uint32_t begin = 0;
    if (steady) {
        // While the smoother rests its value is the same every sample; a target set
        // meanwhile starts its ramp at the next call.
        const double resting_drive = static_cast<double>(p.drive.smoother().current());
        if (resting_drive != drive_db_) {
            drive_db_ = resting_drive;
            drive_gain_ = dsp::db_to_gain(resting_drive);
        }
        // What the engine at rest passes untouched goes at once, up to the first frame
        // that can reach the threshold; the loop takes over from there.
        if (engine_->at_rest()) begin = pass_quiet(block, frames, metering);
    }
    if (begin == frames) return;
    if (engine_channels_ == 2)
        dispatch<2>(block, begin, frames, metering, steady);
    else
        dispatch<1>(block, begin, frames, metering, steady);
}

template <std::size_t E>
void TarnPlugin::dispatch(const Block& block, std::uint32_t begin, std::uint32_t frames,
                          bool metering, bool steady) {
    if (metering)
        steady ? run_steady<E, true>(block, begin, frames) : run<E, true>(block, frames);
    else
        steady ? run_steady<E, false>(block, begin, frames) : run<E, false>(block, frames);
}

// Every glide of the loop per sample: the drive ramp, the start ramp, the output gain and
// the bypass fade. A steady call, where none of them moves, goes through run_steady().
template <std::size_t E, bool Metering>
void TarnPlugin::run(const Block& block, std::uint32_t frames) {
    fw::LinearSmoother& drive = params_->drive.smoother();
    dsp::Limiter& engine = *engine_;
    // Everything the loop reads is copied into locals first, so that the compiler need not
    // reload it after each of the engine's out-of-line calls; the state goes back at the end.
    float* const io[2] = {block.io[0], block.io[1]};
    const std::uint32_t written = block.written;
    const double target_gain = block.target_gain;
    const bool removed = block.removed;
    const bool bypass = block.bypass;
    const bool drive_ramping = block.drive_ramping;
    const double resting_drive = static_cast<double>(drive.current());
    const double output_coef = output_coef_, bypass_step = bypass_step_;
    const double start_step = start_step_;
    double start_ramp = start_ramp_;
    double output_gain = output_gain_;
    double bypass_mix = bypass_mix_;
    double drive_db = drive_db_;
    double drive_gain = drive_gain_;

    for (std::uint32_t i = 0; i < frames; ++i) {
        double d = drive_ramping ? static_cast<double>(drive.next()) : resting_drive;
        if (start_ramp < 1.0) {
            // Starts at the drive that cancels the output gain: unity below the threshold.
            const double base = -20.0 * std::log10(output_gain);
            d = base + (d - base) * smoothstep(start_ramp);
            start_ramp = std::min(start_ramp + start_step, 1.0);
        }
        if (d != drive_db) { // the loop's only 10^x, skipped while the drive holds still
            drive_db = d;
            drive_gain = dsp::db_to_gain(d);
        }

        double in[E]; // untouched input, before the drive
        double x[E];  // driven input
        double y[E];  // engine output
        for (std::size_t c = 0; c < E; ++c) {
            in[c] = c < written ? static_cast<double>(io[c][i]) : 0.0;
            x[c] = y[c] = drive_gain * in[c];
        }
        const dsp::LimiterFrame report = engine.process_frame<E>(y);

        output_gain += (target_gain - output_gain) * output_coef;
        bypass_mix = bypass ? std::min(bypass_mix + bypass_step, 1.0)
                            : std::max(bypass_mix - bypass_step, 0.0);
        const double b = smoothstep(bypass_mix);

        for (std::size_t c = 0; c < E && c < written; ++c) {
            const double wet = output_gain * (removed ? x[c] - y[c] : y[c]);
            const double out = b == 0.0 ? wet : b == 1.0 ? in[c] : (in[c] - wet) * b + wet;
            io[c][i] = static_cast<float>(out);
        }
        if constexpr (Metering) meter_.fold(x, y, E, report, output_gain);
    }

    start_ramp_ = start_ramp;
    output_gain_ = output_gain;
    bypass_mix_ = bypass_mix;
    drive_db_ = drive_db;
    drive_gain_ = drive_gain;
}

} // namespace tarn
