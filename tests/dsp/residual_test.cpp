#include "dsp/decibels.h"
#include "dsp/residual.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tarn::dsp {
namespace {

const double T = db_to_gain(-1.5);
const double R = T * db_to_gain(1.0) - T;
constexpr ResidualTopology all_topologies[] = {ResidualTopology::single, ResidualTopology::series,
                                               ResidualTopology::cascade};

double sine(double amp, double f, int n, double fs) {
    return amp * std::sin(2.0 * std::numbers::pi * f * n / fs);
}

ResidualStage make_stage(ResidualTopology topology, double fs = 48000.0, double cutoff1 = 150.0,
                         double cutoff2 = 600.0, double step_db = 3.0) {
    ResidualStage st(2, ResidualSettings{cutoff1, cutoff2, db_to_gain(step_db), topology}, fs);
    st.set_shapers(T, R, SaturatorLaw::tanh);
    return st;
}

bool states_zero(const ResidualStage& st, std::size_t c) {
    return st.cell(c).lp1.s == 0.0 && st.cell(c).lp2.s == 0.0;
}

// After a loud burst, silence flushes the states to exactly 0 and a quiet signal then
// passes bit for bit, in every topology.
TEST(ResidualStage, QuietSignalAfterSilencePassesBitForBit) {
    for (ResidualTopology topology : all_topologies) {
        ResidualStage st = make_stage(topology);
        for (int n = 0; n < 4800; ++n) st.process(0, sine(2.0, 100.0, n, 48000.0));
        ASSERT_FALSE(states_zero(st, 0));
        for (int n = 0; n < 48000; ++n) st.process(0, 0.0);
        ASSERT_TRUE(states_zero(st, 0));
        for (int n = 0; n < 4800; ++n) {
            const double s = sine(T, 440.0, n, 48000.0);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(st.process(0, s)),
                      std::bit_cast<std::uint64_t>(s));
        }
    }
}

// "Single" at 150 Hz: the excess of a loud 50 Hz sine is mostly taken off, that of a loud
// 5 kHz sine passes and the output crosses the ceiling (0.944) by far.
TEST(ResidualStage, LimitsTheBassAndLetsTheTrebleThrough) {
    struct Case {
        double freq;
        double max_off_curve; // rms(out - curve) / rms(excess)
        double max_off_input; // rms(out - in) / rms(excess)
        double peak_min, peak_max;    // of the output; the input peaks at 2.0
    };
    const Case cases[] = {{50.0, 0.45, 1.0, 0.9, 1.4}, {5000.0, 1.0, 0.05, 1.9, 2.0}};
    for (const Case& c : cases) {
        ResidualStage st = make_stage(ResidualTopology::single);
        const Shaper& curve = st.shapers()[0];
        double off_curve = 0.0, off_input = 0.0, excess = 0.0, peak = 0.0;
        for (int n = 0; n < 48000; ++n) {
            const double s = sine(2.0, c.freq, n, 48000.0);
            const double y = st.process(0, s);
            if (n < 24000) continue;
            peak = std::fmax(peak, std::fabs(y));
            off_curve += std::pow(y - curve.shape(s), 2);
            off_input += std::pow(y - s, 2);
            excess += std::pow(s - curve.shape(s), 2);
        }
        EXPECT_LT(std::sqrt(off_curve / excess), c.max_off_curve) << c.freq;
        EXPECT_LT(std::sqrt(off_input / excess), c.max_off_input) << c.freq;
        EXPECT_GT(peak, c.peak_min) << c.freq;
        EXPECT_LT(peak, c.peak_max) << c.freq;
    }
}

TEST(ResidualStage, CascadeThresholdsAreSpacedByTheStep) {
    struct Case {
        double step_db, r2, r3;
    };
    const Case cases[] = {{3.0, 1.4125, 1.9953}, {0.5, 1.0593, 1.1220}, {0.0, 1.0001, 1.00020001}};
    for (const Case& c : cases) {
        const ResidualStage st = make_stage(ResidualTopology::cascade, 48000.0, 150.0, 600.0,
                                            c.step_db);
        EXPECT_EQ(st.shapers()[0].threshold(), T);
        EXPECT_NEAR(st.shapers()[1].threshold() / T, c.r2, 1e-4) << c.step_db;
        EXPECT_NEAR(st.shapers()[2].threshold() / T, c.r3, 1e-4) << c.step_db;
        EXPECT_GT(st.shapers()[2].threshold(), st.shapers()[1].threshold());
    }
}

TEST(ResidualStage, CutoffsAreClampedPerTopology) {
    struct Case {
        ResidualTopology topology;
        double fs, cutoff1, cutoff2, f1, f2;
    };
    const Case cases[] = {
        {ResidualTopology::cascade, 48000.0, 150.0, 600.0, 150.0, 600.0},
        {ResidualTopology::cascade, 48000.0, 600.0, 150.0, 600.0, 600.0}, // never under cutoff1
        {ResidualTopology::series, 48000.0, 150.0, 600.0, 150.0, 150.0},  // cutoff1 twice
        {ResidualTopology::single, 16000.0, 4000.0, 600.0, 3984.0, 3984.0},
        {ResidualTopology::cascade, 48000.0, 0.25, 12000.0, 1.0, 11952.0},
        {ResidualTopology::cascade, 44100.0, 4000.0, 12000.0, 4000.0, 10980.9},
        {ResidualTopology::cascade, 2.0, 20.0, 40.0, 0.498, 0.498}, // the limit under the floor
    };
    for (const Case& c : cases) {
        const ResidualStage st = make_stage(c.topology, c.fs, c.cutoff1, c.cutoff2);
        EXPECT_NEAR(st.cutoff_lp1(), c.f1, 1e-9);
        EXPECT_NEAR(st.cutoff_lp2(), c.f2, 1e-9);
        for (std::size_t ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(st.cell(ch).lp1.g, OnePole::coefficient(st.cutoff_lp1(), c.fs));
            EXPECT_EQ(st.cell(ch).lp2.g, OnePole::coefficient(st.cutoff_lp2(), c.fs));
        }
    }
}

TEST(ResidualStage, TopologyChangeClearsAndCutoffChangeKeeps) {
    ResidualStage st = make_stage(ResidualTopology::cascade);
    for (int n = 0; n < 480; ++n) {
        st.process(0, sine(2.5, 100.0, n, 48000.0));
        st.process(1, sine(2.5, 70.0, n, 48000.0));
    }
    const ResidualCell before = st.cell(1);
    ASSERT_NE(before.lp1.s, 0.0);
    ASSERT_NE(before.lp2.s, 0.0);

    ResidualSettings s = st.settings();
    s.cutoff1 = 400.0;
    s.cutoff2 = 2000.0;
    s.step_ratio = 2.0;
    st.update(s);
    EXPECT_EQ(st.cell(1).lp1.s, before.lp1.s);
    EXPECT_EQ(st.cell(1).lp2.s, before.lp2.s);
    EXPECT_NE(st.cell(1).lp1.g, before.lp1.g);

    s.topology = ResidualTopology::series;
    st.update(s);
    EXPECT_TRUE(states_zero(st, 0) && states_zero(st, 1));

    for (int n = 0; n < 480; ++n) st.process(0, sine(2.5, 100.0, n, 48000.0));
    st.clear();
    EXPECT_TRUE(states_zero(st, 0));
    EXPECT_EQ(st.cell(0).lp1.g, OnePole::coefficient(400.0, 48000.0));
}

TEST(ResidualDisplay, SharesOfTheExcessTakenOff) {
    const float inv_sqrt2 = 0.70710678f;
    EXPECT_NEAR(residual_one_pole_share(1.0f, 150.0f, 48000.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(residual_one_pole_share(150.0f, 150.0f, 48000.0f), inv_sqrt2, 1e-6f);
    EXPECT_NEAR(residual_series_share(150.0f, 150.0f, 48000.0f),
                1.0f - (1.0f - inv_sqrt2) * (1.0f - inv_sqrt2), 1e-6f);
    EXPECT_LT(residual_one_pole_share(600.0f, 150.0f, 48000.0f), 0.25f);

    // Cut-offs at and above 0.249 fs are bounded there; the curves stay finite up to and past
    // Nyquist.
    const float fs = 16000.0f;
    EXPECT_NEAR(residual_one_pole_share(3984.0f, 12000.0f, fs), inv_sqrt2, 1e-5f);
    EXPECT_EQ(residual_one_pole_share(5000.0f, 12000.0f, fs),
              residual_one_pole_share(5000.0f, 0.249f * fs, fs));
    for (float f : {3984.0f, 7999.0f, 8000.0f, 20000.0f}) {
        for (ResidualTopology t : all_topologies) {
            const ResidualShares r = residual_display_response(t, f, 12000.0f, 12000.0f, fs);
            for (std::size_t i = 0; i < r.count; ++i) EXPECT_TRUE(std::isfinite(r.share[i]));
        }
    }

    struct Case {
        ResidualTopology topology;
        std::size_t count;
    };
    for (const Case& c : {Case{ResidualTopology::single, 1}, Case{ResidualTopology::series, 2},
                          Case{ResidualTopology::cascade, 3}}) {
        const ResidualShares r = residual_display_response(c.topology, 300.0f, 150.0f, 600.0f,
                                                           48000.0f);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.share[0], residual_one_pole_share(300.0f, 150.0f, 48000.0f));
    }
    // Cascade: the second slice never under cutoff1; the instantaneous part is flat.
    const ResidualShares low2 = residual_display_response(ResidualTopology::cascade, 300.0f,
                                                          600.0f, 150.0f, 48000.0f);
    EXPECT_EQ(low2.share[1], low2.share[0]);
    EXPECT_EQ(low2.share[2], 1.0f);
}

} // namespace
} // namespace tarn::dsp
