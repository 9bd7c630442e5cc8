// The processing loop's block path: frames that the engine at rest passes untouched, done
// a run at a time instead of sample by sample, with the same bits.
//
// In a steady call (drive resting, start ramp over, output gain settled, bypass at either
// end) with the engine at rest, a frame whose driven samples all stay at or under the
// threshold comes out of the engine as it went in, and only the "Peak hold" detector and
// the meters step. One scan finds the leading frames that qualify; their output is one
// multiply by the output gain (or nothing), the detector and the meter windows advance
// by their closed forms, and the per-sample loop takes over at the first frame that can
// reach the threshold.

#include <algorithm>
#include <span>

#include "plugin/quiet_scan.h"
#include "plugin/tarn_plugin.h"

namespace tarn {

std::uint32_t TarnPlugin::pass_quiet(const Block& block, std::uint32_t frames, bool metering) {
    // A buffer that brings fewer channels than the engine has feeds it silence, which the
    // per-sample loop handles.
    if (block.written != engine_channels_) return 0;
    const float limit = quiet_limit(engine_->settings().threshold, drive_gain_);
    const float* a = block.io[0];
    const float* b = engine_channels_ == 2 ? block.io[1] : nullptr;
    std::uint32_t done = 0;
    while (done < frames) {
        const auto n = std::min(frames - done, static_cast<std::uint32_t>(peaks_.size()));
        const std::uint32_t q =
            quiet_frames(a + done, b ? b + done : nullptr, n, limit, peaks_.data());
        if (q > 0) pass_quiet_run(block, done, q, metering);
        done += q;
        if (q < n) break;
    }
    return done;
}

// Frames [at, at + n) of the block, all quiet; peaks_ holds their frame peaks.
void TarnPlugin::pass_quiet_run(const Block& block, std::uint32_t at, std::uint32_t n,
                                bool metering) {
    const double drive = drive_gain_;
    const float* a = block.io[0] + at;
    const float* b = engine_channels_ == 2 ? block.io[1] + at : nullptr;
    if (!metering) {
        engine_->rest(std::span<const float>(peaks_.data(), n), drive);
    } else {
        // One fold per meter window the run touches: the driven input is also the
        // engine's output, the envelope gain stays 1.
        for (std::uint32_t k = 0; k < n;) {
            const auto m =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(n - k, meter_.room()));
            const double level = engine_->rest(std::span<const float>(peaks_.data() + k, m), drive);
            const SampleRange r = sample_range(a + k, b ? b + k : nullptr, m);
            const double range[2] = {drive * static_cast<double>(r.lo),
                                     drive * static_cast<double>(r.hi)};
            const double peak = drive * static_cast<double>(largest(peaks_.data() + k, m));
            meter_.fold_run(range, range, {1.0, level, 0.0, 0.0, 0.0, peak}, output_gain_, m);
            k += m;
        }
    }
    // Fully bypassed the buffer keeps its input; "Removed" hears x - x = +0; else the
    // output gain times the driven sample.
    if (bypass_mix_ == 1.0) return;
    for (std::uint32_t c = 0; c < block.written; ++c) {
        float* x = block.io[c] + at;
        if (block.removed)
            std::fill_n(x, n, 0.0f);
        else if (drive != 1.0 || output_gain_ != 1.0)
            scale(x, n, drive, output_gain_);
    }
}

} // namespace tarn
