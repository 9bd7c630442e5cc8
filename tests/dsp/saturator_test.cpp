#include "dsp/decibels.h"
#include "dsp/saturator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tarn::dsp {
namespace {

constexpr double fs = 48000.0;
const double T = db_to_gain(-1.5);
const double R = T * db_to_gain(1.0) - T;

// A 100 Hz sine whose crests reach 1.2, well over the threshold: 480 samples a cycle.
double loud_sine(int n) { return 1.2 * std::sin(2.0 * std::numbers::pi * 100.0 * n / fs); }

struct SaturatorStage : ::testing::Test {
    const double coef = offset_coefficient(fs);
    const Shaper asym = Shaper::asymmetric(T, R, 1.0, SaturatorLaw::tanh);
    const Shaper sym = Shaper::asymmetric(T, R, 0.0, SaturatorLaw::tanh);
    double offset = 0.0;
    int n = 0;

    // Runs `count` samples of the loud sine; returns the largest |output|.
    double run(const Shaper& s, int count) {
        double peak = 0.0;
        for (int end = n + count; n < end; ++n)
            peak = std::fmax(peak, std::fabs(saturator_stage(s, loud_sine(n), offset, coef)));
        return peak;
    }
};

TEST_F(SaturatorStage, OffsetSettlesOnTheMeanCrestOffset) {
    EXPECT_NEAR(coef, 1.0 - std::exp(-2.0 * std::numbers::pi * 10.0 / fs), 1e-15);
    EXPECT_LE(run(asym, 48000), asym.ceiling());
    double mean = 0.0, lo = 1.0, hi = 0.0;
    for (int k = 0; k < 480; ++k) {
        mean += asym.crest_offset(loud_sine(n + k)) / 480.0;
        saturator_stage(asym, loud_sine(n + k), offset, coef);
        lo = std::fmin(lo, offset);
        hi = std::fmax(hi, offset);
    }
    n += 480;
    EXPECT_GT(mean, 0.0);
    EXPECT_NEAR(lo, mean, 0.1 * mean);
    EXPECT_NEAR(hi, mean, 0.1 * mean);
}

TEST_F(SaturatorStage, OffsetFlushesToZeroOnceTheAsymmetryIsGone) {
    run(asym, 24000);
    ASSERT_GT(offset, 1e-3);
    // 10 Hz decay from ~0.03 to T*1e-7 takes about 0.2 s.
    EXPECT_LE(run(sym, 24000), sym.ceiling());
    EXPECT_EQ(offset, 0.0);
    for (int end = n + 960; n < end; ++n) {
        const double s = loud_sine(n);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(saturator_stage(sym, s, offset, coef)),
                  std::bit_cast<std::uint64_t>(sym.shape(s)));
    }
}

TEST_F(SaturatorStage, NanPassesWhileTheOffsetStaysFinite) {
    for (const Shaper* s : {&asym, &sym}) {
        offset = 0.0;
        run(asym, 4800);
        EXPECT_TRUE(std::isnan(saturator_stage(*s, std::nan(""), offset, coef)));
        EXPECT_TRUE(std::isfinite(offset));
        EXPECT_LE(std::fabs(saturator_stage(*s, 1.1, offset, coef)), s->ceiling());
    }
}

} // namespace
} // namespace tarn::dsp
