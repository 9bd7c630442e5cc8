// Every detector, stage and topology at the edges of the sample rates activation accepts
// and at two common ones: loud input stays finite and does not silence the plug-in, and
// quiet input passes bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "framework/sample_rate.h"
#include "plugin_rig.h"

namespace tarn {
namespace {

using namespace tarn::test_rig;

struct Config {
    std::string name;
    std::function<void(TarnParams&)> apply; // on top of the neutral settings, envelope on
};

const Config configs[] = {
    {"peak hold, saturator", [](TarnParams&) {}},
    {"per band, saturator", [](TarnParams& p) { p.detector.set_plain(1); }},
    {"per band, residual single",
     [](TarnParams& p) {
         p.detector.set_plain(1);
         p.mode.set_plain(1);
     }},
    {"peak hold, residual series",
     [](TarnParams& p) {
         p.mode.set_plain(1);
         p.topology.set_plain(1);
     }},
    {"per band, residual cascade",
     [](TarnParams& p) {
         p.detector.set_plain(1);
         p.mode.set_plain(1);
         p.topology.set_plain(2);
         p.cutoff1.set_plain(4000.0f); // above every clamp below 16 kHz
     }},
};

// 2000 Hz and 2900 Hz put both crossovers, unclamped, above Nyquist.
const double rates[] = {fw::min_sample_rate, 2000.0, 2900.0, 8000.0, 44100.0, fw::max_sample_rate};

bool all_finite(const Buffer& b) {
    for (const auto& channel : b)
        for (float v : channel)
            if (!std::isfinite(v)) return false;
    return true;
}

// A sine whose frequency scales with the rate (about 540 Hz at 44.1 kHz), so every rate
// sees it with 81 samples per period.
Buffer tone(std::size_t n, double amplitude, double fs) {
    return sine(2, n, amplitude, 0.0123 * fs, fs);
}

TEST(SampleRateRange, EveryDesignHoldsFromTheLowestToTheHighestRate) {
    constexpr std::size_t n = 24000;
    for (double fs : rates) {
        // Long enough for the quick envelope below to recover: 50 ms at least.
        const std::size_t recovery = std::max<std::size_t>(n, static_cast<std::size_t>(0.05 * fs));
        for (const Config& config : configs) {
            SCOPED_TRACE(config.name + " at " + std::to_string(fs) + " Hz");
            const auto make = [&](TarnPlugin& plug) {
                set_neutral(*plug.params());
                TarnParams& p = *plug.params();
                p.env_on.set_plain(true);
                p.attack.set_plain(0.1f);
                p.release.set_plain(10.0f);
                p.hold.set_plain(0.0f);
                p.periods.set_plain(0.5f); // the low band releases in 25 ms
                config.apply(*plug.params());
                plug.activate(static_cast<float>(fs), 2);
                plug.reset();
            };

            TarnPlugin quiet_plug;
            make(quiet_plug);
            const Buffer quiet = tone(n, 0.25, fs); // 10 dB under the threshold
            Buffer out = quiet;
            run(quiet_plug, out, 512);
            for (std::size_t c = 0; c < 2; ++c)
                EXPECT_EQ(first_difference(quiet[c], out[c]), -1) << "channel " << c;

            // 12 dB over the threshold, then quiet again: the output stays finite and the
            // quiet part comes back near its own level instead of staying silenced.
            TarnPlugin loud_plug;
            make(loud_plug);
            Buffer loud = tone(n, 3.4, fs);
            run(loud_plug, loud, 512);
            EXPECT_TRUE(all_finite(loud));
            EXPECT_GT(peak(loud[0], n / 2), 0.5);
            Buffer after = tone(recovery, 0.25, fs);
            run(loud_plug, after, 512);
            EXPECT_TRUE(all_finite(after));
            EXPECT_GT(peak(after[0], recovery - recovery / 8), 0.2);
        }
    }
}

} // namespace
} // namespace tarn
