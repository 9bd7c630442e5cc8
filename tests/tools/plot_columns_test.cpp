// What a plot's columns show: peaks per channel, and the limiter's own reduction.

#include <gtest/gtest.h>

#include <cmath>

#include "plot_columns.h"

namespace {

using tarn::render::Audio;

Audio steady(std::vector<float> frame, size_t frames) {
    Audio a;
    a.channels = static_cast<uint32_t>(frame.size());
    for (size_t i = 0; i < frames; ++i) a.samples.insert(a.samples.end(), frame.begin(), frame.end());
    return a;
}

TEST(PlotColumns, ReductionIsTheLimitersAloneWithThePlugInsGainsTakenOut) {
    // Left: 0.5 in, 0.25 out (6.02 dB down); right: 0.1 in, 0.08 out (1.94 dB down).
    const Audio in = steady({0.5f, 0.1f}, 1000), out = steady({0.25f, -0.08f}, 1000);
    const struct {
        double gain_db, reduction_db;
    } cases[] = {{0.0, 6.02}, {-2.0, 4.02}, {6.0, 12.02}, {-8.0, 0.0}};
    for (const auto& c : cases) {
        const auto cols = tarn::render::plot_columns(in, out, 10, c.gain_db);
        ASSERT_EQ(cols.reduction_db.size(), 10u);
        for (double r : cols.reduction_db) EXPECT_NEAR(r, c.reduction_db, 0.01) << c.gain_db;
        EXPECT_NEAR(cols.input_db[1][3], 20.0 * std::log10(0.1), 1e-6);
        EXPECT_NEAR(cols.output_db[1][3], 20.0 * std::log10(0.08), 1e-6);
        EXPECT_NEAR(cols.input_peak_db, 20.0 * std::log10(0.5), 1e-6);
    }
}

TEST(PlotColumns, SilenceShowsNoLevelAndNoReduction) {
    const Audio silent = steady({0.0f}, 100);
    const auto cols = tarn::render::plot_columns(silent, silent, 4, -2.0);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isinf(cols.input_db[0][i]) && cols.input_db[0][i] < 0);
        EXPECT_EQ(cols.reduction_db[i], 0.0);
    }
    // More columns than frames: the frames spread over them, none is lost.
    const auto wide = tarn::render::plot_columns(steady({0.5f}, 3), steady({0.5f}, 3), 8, 0.0);
    EXPECT_NEAR(wide.input_peak_db, 20.0 * std::log10(0.5), 1e-6);
}

}  // namespace
