// EnvelopeLimiter::rest against one process() per frame: the same levels while resting,
// and a state that answers every later frame the same way, wherever the run is cut.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/envelope_limiter.h"

namespace tarn::dsp {
namespace {

constexpr double fs = 48000.0;
constexpr double threshold = 0.8;

// Frame peaks under the threshold: a decaying, rectified 50 Hz tone with a plateau whose
// wobble stays inside the dead band, a second swell and silence.
std::vector<float> quiet_peaks(double drive) {
    std::vector<float> p;
    for (int i = 0; i < 6000; ++i) {
        const double t = i / fs;
        double v =
            0.7 * std::fabs(std::sin(2.0 * 3.141592653589793 * 50.0 * t)) * std::exp(-3.0 * t);
        if (i >= 2000 && i < 2600) v = 0.5 * (1.0 - 0.00005 * (i % 3));
        if (i >= 3000 && i < 3400) v = 0.6 * (i - 3000) / 400.0;
        if (i >= 4500) v = 0.0;
        p.push_back(static_cast<float>(v * 0.999 / drive));
    }
    return p;
}

TEST(EnvelopeRest, MatchesOneStepPerFrameWhereverTheRunIsCut) {
    for (double hold : {0.030, 0.0, 0.001, 0.1}) {
        for (double drive : {1.0, 1.7}) {
            for (std::size_t cut : {1u, 7u, 256u, 6000u}) {
                SCOPED_TRACE(testing::Message()
                             << "hold " << hold << " drive " << drive << " cut " << cut);
                const EnvelopeSettings s{0.003, 0.150, hold, 3.0, false};
                EnvelopeLimiter stepped(1, s, fs), rested(1, s, fs);
                const std::vector<float> peaks = quiet_peaks(drive);
                for (std::size_t at = 0; at < peaks.size(); at += cut) {
                    const std::size_t n = std::min(cut, peaks.size() - at);
                    double top = 0.0;
                    for (std::size_t i = at; i < at + n; ++i) {
                        const double x = drive * static_cast<double>(peaks[i]);
                        const EnvelopeStep e = stepped.process({&x, 1}, threshold);
                        ASSERT_EQ(e.gain, 1.0);
                        top = std::max(top, e.level);
                    }
                    ASSERT_TRUE(rested.at_rest(threshold));
                    ASSERT_EQ(rested.rest({peaks.data() + at, n}, drive), top) << "at " << at;
                }
                // The held level and the hold counter show in what later frames report,
                // under a lower threshold that the held level now reaches.
                for (int i = 0; i < 3000; ++i) {
                    const double x = 0.2 * (i % 50) / 50.0;
                    const EnvelopeStep a = stepped.process({&x, 1}, 0.1);
                    const EnvelopeStep b = rested.process({&x, 1}, 0.1);
                    ASSERT_EQ(a.level, b.level) << "frame " << i;
                    ASSERT_EQ(a.gain, b.gain) << "frame " << i;
                }
            }
        }
    }
}

TEST(EnvelopeRest, OnlyPeakHoldWithUnityGainAndAHeldLevelUnderTheThresholdRests) {
    EnvelopeLimiter e(1, {0.003, 0.150, 0.030, 3.0, false}, fs);
    EXPECT_TRUE(e.at_rest(threshold));
    const double loud = 0.9;
    e.process({&loud, 1}, threshold);
    EXPECT_FALSE(e.at_rest(threshold)); // gain under 1, and held over T
    EXPECT_FALSE(e.at_rest(0.95));      // gain under 1 even where the held level is under T
    EnvelopeLimiter b(1, {0.003, 0.150, 0.030, 3.0, true}, fs);
    EXPECT_FALSE(b.at_rest(threshold));
}

} // namespace
} // namespace tarn::dsp
