#include "dsp/decibels.h"
#include "dsp/limiter.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace tarn::dsp {
namespace {

constexpr double fs = 48000.0;

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// A stereo test signal: channel 0 at 100 Hz, channel 1 at 70 Hz, amplitudes a0 and a1.
std::array<double, 2> stereo(int n, double a0, double a1) {
    return {a0 * std::sin(2.0 * std::numbers::pi * 100.0 * n / fs),
            a1 * std::sin(2.0 * std::numbers::pi * 70.0 * n / fs)};
}

LimiterSettings saturator(double asymmetry = 0.0, bool envelope = true, bool per_band = false) {
    LimiterSettings s;
    s.asymmetry = asymmetry;
    s.envelope_on = envelope;
    s.per_band = per_band;
    return s;
}

LimiterSettings residual(ResidualTopology topology, bool envelope = true, bool per_band = false) {
    LimiterSettings s = saturator(0.0, envelope, per_band);
    s.residual = true;
    s.topology = topology;
    return s;
}

// Runs frames [from, to) of the stereo signal through the engine.
void drive(Limiter& lim, int from, int to, double a0 = 2.0, double a1 = 1.5) {
    for (int n = from; n < to; ++n) {
        std::array<double, 2> x = stereo(n, a0, a1);
        lim.process_frame(x.data());
    }
}

// Feeds both engines the same frames and requires the same bits out.
void expect_same_output(Limiter& a, Limiter& b, int from, int to,
                        const std::function<void(int)>& between = {}) {
    for (int n = from; n < to; ++n) {
        if (between) between(n);
        std::array<double, 2> xa = stereo(n, 2.0, 1.5), xb = xa;
        const LimiterFrame fa = a.process_frame(xa.data()), fb = b.process_frame(xb.data());
        ASSERT_EQ(bits(xa[0]), bits(xb[0])) << n;
        ASSERT_EQ(bits(xa[1]), bits(xb[1])) << n;
        ASSERT_EQ(bits(fa.gain), bits(fb.gain)) << n;
        ASSERT_EQ(bits(fa.level), bits(fb.level)) << n;
        ASSERT_EQ(bits(fa.band_mid), bits(fb.band_mid)) << n;
        ASSERT_EQ(bits(fa.stage_in_peak), bits(fb.stage_in_peak)) << n;
    }
}

const LimiterSettings every_path[] = {
    saturator(0.0, false),
    saturator(1.0, true),
    saturator(0.3, true, true),
    residual(ResidualTopology::single, false),
    residual(ResidualTopology::series, true),
    residual(ResidualTopology::cascade, true, true),
};

TEST(Limiter, QuietSignalPassesBitForBit) {
    for (std::size_t channels : {1u, 2u}) {
        for (const LimiterSettings& s : every_path) {
            Limiter lim(channels, s, fs);
            for (int n = 0; n < 9600; ++n) {
                const std::array<double, 2> in = stereo(n, 0.7, 0.5);
                std::array<double, 2> x = in;
                const LimiterFrame f = lim.process_frame(x.data());
                ASSERT_EQ(f.gain, 1.0);
                for (std::size_t c = 0; c < channels; ++c) ASSERT_EQ(bits(x[c]), bits(in[c]));
            }
        }
    }
}

TEST(Limiter, LowestThresholdAndSmallestBuffer) {
    LimiterSettings s = saturator(1.0, false);
    s.threshold = db_to_gain(-24.0);
    s.room = s.threshold * db_to_gain(0.1) - s.threshold;
    EXPECT_NEAR(s.threshold, 0.0630957, 1e-7);
    EXPECT_NEAR(s.room, 0.00073061, 1e-8);
    Limiter lim(2, s, fs);
    std::array<double, 2> at = {s.threshold, -s.threshold};
    lim.process_frame(at.data());
    EXPECT_EQ(at[0], s.threshold);
    EXPECT_EQ(at[1], -s.threshold);
    for (int n = 0; n < 4800; ++n) {
        std::array<double, 2> x = stereo(n, 1.0, 4.0);
        lim.process_frame(x.data());
        ASSERT_LE(std::fabs(x[0]), s.threshold + s.room);
        ASSERT_LE(std::fabs(x[1]), s.threshold + s.room);
    }
}

// The loop does not hand over an equal record; if it does anyway, nothing is cleared.
TEST(Limiter, EqualSettingsChangeNothing) {
    for (const LimiterSettings& s : every_path) {
        Limiter a(2, s, fs), b(2, s, fs);
        expect_same_output(a, b, 0, 4800, [&](int n) {
            if (n % 100 == 0) b.update(s);
        });
    }
}

// Which changes clear which state: the stage choice clears both stages' memories, the
// topology the residual filters, the detector and switching the envelope off reset the
// envelope; nothing else touches the signal state.
TEST(Limiter, OnlyTheNamedChangesClearState) {
    using Mutation = std::function<void(LimiterSettings&)>;
    struct Case {
        std::string name;
        LimiterSettings base;
        Mutation change;
        bool envelope_reset, stage_cleared;
    };
    // A slow attack lets the crests through to the stage for a while.
    LimiterSettings sat = saturator(1.0, true), cas = residual(ResidualTopology::cascade, true);
    sat.attack = cas.attack = 0.05;
    const Case cases[] = {
        {"threshold", sat, [](LimiterSettings& s) { s.threshold *= 0.9; }, false, false},
        {"room", sat, [](LimiterSettings& s) { s.room *= 2.0; }, false, false},
        {"law", sat, [](LimiterSettings& s) { s.law = SaturatorLaw::smooth; }, false, false},
        {"asymmetry", sat, [](LimiterSettings& s) { s.asymmetry = 0.5; }, false, false},
        {"times", sat, [](LimiterSettings& s) { s.attack = 0.01, s.hold = 0.0; }, false, false},
        {"topology in saturator", sat,
         [](LimiterSettings& s) { s.topology = ResidualTopology::series; }, false, false},
        {"mode to residual", sat, [](LimiterSettings& s) { s.residual = true; }, false, true},
        {"envelope off", sat, [](LimiterSettings& s) { s.envelope_on = false; }, true, false},
        {"detector", sat, [](LimiterSettings& s) { s.per_band = true; }, true, false},
        {"cutoffs", cas, [](LimiterSettings& s) { s.cutoff1 = 300, s.cutoff2 = 90; }, false, false},
        {"step", cas, [](LimiterSettings& s) { s.step_ratio = 1.1; }, false, false},
        {"law in residual", cas, [](LimiterSettings& s) { s.law = SaturatorLaw::firm_knee; },
         false, false},
        {"topology", cas, [](LimiterSettings& s) { s.topology = ResidualTopology::single; },
         false, true},
        {"mode to saturator", cas, [](LimiterSettings& s) { s.residual = false; }, false, true},
        {"detector in residual", cas, [](LimiterSettings& s) { s.per_band = true; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Limiter lim(2, c.base, fs);
        drive(lim, 0, 480);
        const double gain = lim.envelope().gain();
        const std::array<double, 2> offsets = {lim.offset(0), lim.offset(1)};
        const ResidualCell cell = lim.residual().cell(1);
        ASSERT_LT(gain, 1.0);
        ASSERT_TRUE(c.base.residual ? cell.lp1.s != 0.0 && cell.lp2.s != 0.0
                                    : offsets[0] > 0.0 && offsets[1] > 0.0);

        LimiterSettings next = c.base;
        c.change(next);
        lim.update(next);
        EXPECT_EQ(lim.settings(), next);
        if (c.envelope_reset)
            EXPECT_EQ(lim.envelope().gain(), 1.0);
        else
            EXPECT_EQ(lim.envelope().gain(), gain);
        if (c.stage_cleared) {
            EXPECT_TRUE(lim.offset(0) == 0.0 && lim.offset(1) == 0.0);
            EXPECT_TRUE(lim.residual().cell(1).lp1.s == 0.0 && lim.residual().cell(1).lp2.s == 0.0);
        } else if (c.base.residual) {
            EXPECT_EQ(lim.residual().cell(1).lp1.s, cell.lp1.s);
            EXPECT_EQ(lim.residual().cell(1).lp2.s, cell.lp2.s);
        } else {
            EXPECT_TRUE(lim.offset(0) == offsets[0] && lim.offset(1) == offsets[1]);
        }
    }
}

// After each state-clearing change the engine behaves exactly like one freshly built with
// the new settings: switching the stage back and forth, switching the envelope off and on
// again, and changing the detector.
TEST(Limiter, ClearedStateRestartsFromRest) {
    struct Case {
        std::string name;
        std::vector<LimiterSettings> path; // settings in force, in turn; the last is compared
    };
    const LimiterSettings on = saturator(0.0, true);
    const Case cases[] = {
        {"stage back and forth",
         {saturator(1.0, false), residual(ResidualTopology::cascade, false),
          saturator(1.0, false), residual(ResidualTopology::series, false)}},
        {"envelope off and on", {on, saturator(0.0, false), on}},
        {"detector", {on, saturator(0.0, true, true)}},
        {"detector back", {saturator(0.0, true, true), on}},
        {"topology", {residual(ResidualTopology::single, false),
                      residual(ResidualTopology::cascade, false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Limiter lim(2, c.path.front(), fs);
        int n = 0;
        for (std::size_t i = 0; i + 1 < c.path.size(); ++i, n += 2400) {
            lim.update(c.path[i]);
            drive(lim, n, n + 2400);
        }
        lim.update(c.path.back());
        Limiter fresh(2, c.path.back(), fs);
        expect_same_output(lim, fresh, n, n + 2400);
    }
}

TEST(Limiter, EnvelopeStandsStillWhileOff) {
    Limiter lim(2, saturator(0.0, false), fs);
    for (int n = 0; n < 2400; ++n) {
        std::array<double, 2> x = stereo(n, 3.0, 3.0);
        const LimiterFrame f = lim.process_frame(x.data());
        ASSERT_EQ(f.gain, 1.0);
        ASSERT_EQ(f.level, 0.0);
        ASSERT_EQ(f.band_low + f.band_mid + f.band_high, 0.0);
        ASSERT_LE(std::fabs(x[0]), lim.shaper().ceiling());
    }
    EXPECT_EQ(lim.envelope().gain(), 1.0);
}

// One gain for all channels: the quiet channel comes out as exactly gain x input.
TEST(Limiter, ChannelsShareOneGain) {
    for (bool per_band : {false, true}) {
        Limiter lim(2, saturator(0.0, true, per_band), fs);
        double lowest = 1.0;
        for (int n = 0; n < 4800; ++n) {
            const std::array<double, 2> in = stereo(n, 2.0, 0.3);
            std::array<double, 2> x = in;
            const LimiterFrame f = lim.process_frame(x.data());
            lowest = std::fmin(lowest, f.gain);
            ASSERT_EQ(bits(x[1]), bits(f.gain == 1.0 ? in[1] : f.gain * in[1])) << n;
            ASSERT_EQ(f.stage_in_peak, std::fmax(std::fabs(f.gain * in[0]),
                                                 std::fabs(f.gain * in[1])));
            ASSERT_LE(std::fabs(x[0]), lim.shaper().ceiling());
        }
        EXPECT_LT(lowest, 0.6) << per_band;
        EXPECT_GT(lowest, 0.3) << per_band;
    }
}

// NaN comes out as NaN where it went in; the saturator's state stays finite, the filters'
// NaN is cleared by reset, and the other channel is unharmed.
TEST(Limiter, NanInputIsContained) {
    for (const LimiterSettings& s : every_path) {
        Limiter lim(2, s, fs);
        drive(lim, 0, 960);
        std::array<double, 2> x = {std::nan(""), 0.5};
        const LimiterFrame f = lim.process_frame(x.data());
        EXPECT_TRUE(std::isnan(x[0]));
        EXPECT_TRUE(std::isfinite(x[1]));
        EXPECT_TRUE(std::isfinite(f.gain));
        EXPECT_TRUE(std::isfinite(f.stage_in_peak));
        EXPECT_TRUE(std::isfinite(lim.offset(0)));
        lim.reset();
        EXPECT_EQ(lim.envelope().gain(), 1.0);
        for (int n = 0; n < 960; ++n) {
            const std::array<double, 2> in = stereo(n, 0.5, 0.5);
            std::array<double, 2> y = in;
            lim.process_frame(y.data());
            ASSERT_EQ(bits(y[0]), bits(in[0]));
            ASSERT_EQ(bits(y[1]), bits(in[1]));
        }
    }
}

} // namespace
} // namespace tarn::dsp
