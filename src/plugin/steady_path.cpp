// The processing loop in a steady call (the drive resting, the start ramp over, the output
// gain settled, the bypass fade at either end): none of the loop's glides moves, so a run
// of frames goes through the engine at once (its envelope first, then its stage) and the
// output gain and the meters follow over the run, with the same arithmetic per sample as
// the general loop and so the same bits.

#include <algorithm>

#include "plugin/quiet_scan.h"
#include "plugin/run_summary.h"
#include "plugin/tarn_plugin.h"

namespace tarn {

template <std::size_t E, bool Metering>
void TarnPlugin::run_steady(const Block& block, std::uint32_t begin, std::uint32_t frames) {
    dsp::Limiter& engine = *engine_;
    const std::uint32_t written = block.written;
    const double drive = drive_gain_, gain = output_gain_;
    const bool removed = block.removed, bypassed = bypass_mix_ == 1.0;
    const double* x[2] = {run_x_[0].data(), run_x_[1].data()};
    double* y[2] = {run_y_[0].data(), run_y_[1].data()};
    for (std::uint32_t at = begin; at < frames;) {
        // While metering, a run ends where a meter window does, so that the engine's
        // folded report is the window's share.
        std::uint32_t n =
            std::min<std::uint32_t>(frames - at, static_cast<std::uint32_t>(run_x_[0].size()));
        if constexpr (Metering)
            n = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, meter_.room()));
        for (std::size_t c = 0; c < E; ++c) {
            double* xc = run_x_[c].data();
            if (c < written) {
                const float* in = block.io[c] + at;
                for (std::uint32_t i = 0; i < n; ++i)
                    xc[i] = drive * static_cast<double>(in[i]);
            } else {
                for (std::uint32_t i = 0; i < n; ++i)
                    xc[i] = drive * 0.0;
            }
        }
        const dsp::LimiterFrame folded = engine.process_run<E>(x, y, n);
        // The driven input's range from the buffer before it is overwritten: in float,
        // four or eight lanes at a time, then times the drive (which keeps the order and
        // the signs of zeros).
        RunRange rx{0.0, 0.0};
        if constexpr (Metering) {
            if (written == E) {
                const SampleRange r =
                    sample_range(block.io[0] + at, E == 2 ? block.io[1] + at : nullptr, n);
                rx = {drive * static_cast<double>(r.lo), drive * static_cast<double>(r.hi)};
            } else {
                rx = run_range(x, E, n);
            }
        }
        // Fully bypassed the buffer keeps its input, which is what it holds.
        if (!bypassed)
            for (std::size_t c = 0; c < E && c < written; ++c) {
                float* out = block.io[c] + at;
                if (removed)
                    for (std::uint32_t i = 0; i < n; ++i)
                        out[i] = static_cast<float>(gain * (x[c][i] - y[c][i]));
                else
                    for (std::uint32_t i = 0; i < n; ++i)
                        out[i] = static_cast<float>(gain * y[c][i]);
            }
        if constexpr (Metering) {
            const RunRange ry = run_range(y, E, n);
            meter_.fold_run({rx.lo, rx.hi}, {ry.lo, ry.hi}, folded, gain, n);
        }
        at += n;
    }
}

template void TarnPlugin::run_steady<1, false>(const Block&, std::uint32_t, std::uint32_t);
template void TarnPlugin::run_steady<1, true>(const Block&, std::uint32_t, std::uint32_t);
template void TarnPlugin::run_steady<2, false>(const Block&, std::uint32_t, std::uint32_t);
template void TarnPlugin::run_steady<2, true>(const Block&, std::uint32_t, std::uint32_t);

} // namespace tarn
