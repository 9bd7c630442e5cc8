// The burst simulation: its length and number of points, the burst's place in time, and the
// cache that only the envelope's five time and detector settings invalidate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

#include "analysis_rig.h"
#include "dsp/limiter.h"
#include "realtime/audio_path_probe.h"

namespace tarn::editor {
namespace {

using dsp::EnvelopeSettings;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

EnvelopeSettings times(double release, double hold, double periods, bool per_band = false) {
    return EnvelopeSettings{0.003, release, hold, periods, per_band};
}

// Duration = clamp(max(3 release + hold, 3 periods / 20), 0.25, 2.5) + 0.36 s, in 400 steps
// of truncated whole samples at 48 kHz, a partial last step dropped.
TEST(BurstResponse, DurationStepAndPoints) {
    struct Case {
        const char* name;
        EnvelopeSettings key;
        float recovery; // s, the clamped term; the run adds 0.36 s in f32
        std::size_t points;
    };
    const Case cases[] = {
        {"all zero: the shortest run, 0.61 s", times(0, 0, 0), 0.25f, 401},
        {"release 1 s: clamped to the longest, 2.86 s", times(1.0, 0, 0), 2.5f, 400},
        {"release and hold", times(0.1, 0.05, 1.0), 0.35f, 400},
        {"periods dominate", times(0.0, 0.0, 10.0), 1.5f, 400},
        {"a NaN term gives way to the other", times(nan, 0.0, 10.0), 1.5f, 400},
        {"both terms NaN: the shortest run", times(nan, nan, nan), 0.25f, 401},
        {"infinite release: the longest", times(inf, 0.0, 0.0), 2.5f, 400},
        {"per band: same length", times(0, 0, 0, true), 0.25f, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BurstResponse r = BurstResponse::simulate(c.key);
        const float duration = c.recovery + 0.36f;
        EXPECT_EQ(r.duration, duration);
        EXPECT_EQ(r.step, duration / 400.0f);
        EXPECT_EQ(r.response_50hz.size(), c.points);
        EXPECT_EQ(r.response_2khz.size(), c.points);
        EXPECT_EQ(r.burst_start, 0.06f);
        EXPECT_EQ(r.burst_end, 0.36f);
    }
    const BurstResponse shortest = BurstResponse::simulate(times(0, 0, 0));
    EXPECT_NEAR(shortest.duration, 0.61, 1e-7);
    EXPECT_NEAR(shortest.step, 1.525e-3, 1e-9);
    EXPECT_NEAR(BurstResponse::simulate(times(1.0, 0, 0)).duration, 2.86, 1e-6);
}

// With instant attack, release and hold the gain is min(1, 1 / |x|) sample by sample, so
// each point shows the loudest sample of its step: 1 outside the burst, 0.5 at a peak of
// the amplitude-2 sine. Steps of 73 samples; the burst covers samples 2880 to 17280.
TEST(BurstResponse, InstantTimesShowTheBurstWhereItIs) {
    const BurstResponse r = BurstResponse::simulate(EnvelopeSettings{0.0, 0.0, 0.0, 0.0, false});
    ASSERT_EQ(r.response_2khz.size(), 401u);
    constexpr std::size_t k = 73, first = 2880, last = 17280;
    float deepest_50hz = 1.0f;
    for (std::size_t j = 0; j < r.response_2khz.size(); ++j) {
        SCOPED_TRACE(j);
        const std::size_t from = j * k, to = from + k; // samples [from, to)
        if (to <= first || from > last) {
            EXPECT_EQ(r.response_2khz[j], 1.0f);
            EXPECT_EQ(r.response_50hz[j], 1.0f);
        } else if (from >= first && to <= last) {
            EXPECT_NEAR(r.response_2khz[j], 0.5f, 1e-6f); // a whole period in every step
        }
        deepest_50hz = std::min(deepest_50hz, r.response_50hz[j]);
    }
    EXPECT_NEAR(deepest_50hz, 0.5f, 1e-6f);
}

// The settings of the frame change one at a time: only the envelope's time settings and
// the detector run the simulation again; a cached answer costs no heap call.
TEST(AnalysisState, BurstResponseRecomputesOnlyForTheEnvelopeTimesAndDetector) {
    struct Case {
        const char* name;
        std::function<void(TarnParams&)> change;
        bool recomputes;
    };
    const Case cases[] = {
        {"threshold", [](TarnParams& p) { p.threshold.set_plain(-12.0f); }, false},
        {"buffer", [](TarnParams& p) { p.buffer.set_plain(4.0f); }, false},
        {"drive", [](TarnParams& p) { p.drive.set_plain(6.0f); }, false},
        {"output", [](TarnParams& p) { p.output.set_plain(-6.0f); }, false},
        {"law", [](TarnParams& p) { p.law.set_plain(2); }, false},
        {"stage", [](TarnParams& p) { p.mode.set_plain(1); }, false},
        {"envelope off", [](TarnParams& p) { p.env_on.set_plain(false); }, false},
        {"attack", [](TarnParams& p) { p.attack.set_plain(10.0f); }, true},
        {"release", [](TarnParams& p) { p.release.set_plain(500.0f); }, true},
        {"hold", [](TarnParams& p) { p.hold.set_plain(0.0f); }, true},
        {"periods", [](TarnParams& p) { p.periods.set_plain(5.0f); }, true},
        {"detector", [](TarnParams& p) { p.detector.set_plain(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisRig rig;
        rig.state.burst_response(rig.state.settings()); // the first frame fills the cache
        c.change(*rig.params);
        const dsp::LimiterSettings s = rig.state.settings();
        probe::begin();
        const BurstResponse& r = rig.state.burst_response(s);
        const probe::Counts counts = probe::end();
        EXPECT_EQ(counts.heap > 0, c.recomputes);
        EXPECT_EQ(r.key, dsp::envelope_settings(s));
    }
}

} // namespace
} // namespace tarn::editor
