// The envelope view's recovery markers and the residual view's share of the
// excess per frequency.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/theme/palette.h"
#include "editor/views/burst_plot.h"
#include "editor/views/plot.h"
#include "editor/views/residual_response.h"

namespace tarn::editor {
namespace {

// 1 s over 100 px across, 0 to -7 dB over 70 px down: 1 px per point and per 0.1 dB.
const BurstPlot plot{{0.0f, 0.0f, 100.0f, 70.0f}, 1.0f, 0.01f};

float gain(float db) { return std::pow(10.0f, db / 20.0f); }

// 100 points: 0 dB before the burst at point 6, `depth` dB from there to point
// `until`, then a climb of `climb` dB per point back to 0 dB.
std::vector<float> burst(float depth, int until, float climb) {
    std::vector<float> gains;
    for (int i = 0; i < 100; ++i) {
        const float db = i < 6 ? 0.0f : i < until ? depth : std::fmin(0.0f, depth + climb * float(i - until + 1));
        gains.push_back(gain(db));
    }
    return gains;
}

TEST(RecoveryMarker, WhereTheCurveHasComeBackHalfway) {
    // The first point after the burst whose level is above half the depth, at
    // the height of half the depth (-7 dB at the bottom, so depth / 14).
    struct Case {
        float depth;
        int until;
        float climb;
        float x, y;
    } cases[] = {
        {-6.0f, 36, 0.8f, 39.0f, 30.0f},   // -5.2, -4.4, -3.6, -2.8 at point 39
        {-20.0f, 40, 7.0f, 41.0f, 70.0f},  // -13, -6 at point 41; half of -20 dB is under the plot
        {-0.4f, 36, 0.15f, 37.0f, 2.0f},   // -0.25, -0.1 at point 37
    };
    for (const Case& c : cases) {
        const auto m = recovery_marker(plot, burst(c.depth, c.until, c.climb), 0.36f);
        ASSERT_TRUE(m) << c.depth;
        EXPECT_NEAR(m->x, c.x, 1e-3f) << c.depth;
        EXPECT_NEAR(m->y, c.y, 1e-3f) << c.depth;
    }
}

TEST(RecoveryMarker, NoneWithoutADipOrWithoutRecovery) {
    EXPECT_FALSE(recovery_marker(plot, burst(-0.29f, 36, 1.0f), 0.36f)) << "a dip under 0.3 dB";
    EXPECT_FALSE(recovery_marker(plot, burst(-6.0f, 100, 1.0f), 0.36f)) << "still down at the last point";
    EXPECT_FALSE(recovery_marker(plot, {}, 0.36f));
    // Back above half before the burst ends, down again after it: only what
    // follows the burst's end counts.
    std::vector<float> late = burst(-6.0f, 20, 10.0f);
    for (int i = 30; i < 100; ++i) late[i] = gain(-6.0f);
    EXPECT_FALSE(recovery_marker(plot, late, 0.36f));
}

TEST(BurstPlot, GainsDeeperThanTheScaleArePinned) {
    EXPECT_FLOAT_EQ(plot.at(0, 1.0f).y, 0.0f);
    EXPECT_FLOAT_EQ(plot.at(0, 2.0f).y, 0.0f) << "gain above 1 pinned to the top";
    EXPECT_NEAR(plot.at(0, gain(-3.0f)).y, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(plot.at(0, 0.0f).y, 70.0f);
    EXPECT_FLOAT_EQ(plot.at(50, std::nanf("")).y, 70.0f);
    EXPECT_FLOAT_EQ(plot.at(50, 1.0f).x, 50.0f);
}

TEST(ShareCurves, EachTopologyDrawsItsCurves) {
    dsp::LimiterSettings s;
    s.cutoff1 = 150.0;
    s.cutoff2 = 600.0;
    s.topology = dsp::ResidualTopology::single;
    ShareCurves c = share_curves(s);
    ASSERT_EQ(c.count, 1u);
    EXPECT_EQ(c.curves[0].shape, ShareShape::one_pole);
    EXPECT_EQ(c.curves[0].color, COLOR_STAGE);

    s.topology = dsp::ResidualTopology::series;
    c = share_curves(s);
    ASSERT_EQ(c.count, 2u);
    EXPECT_EQ(c.curves[0].color, with_alpha(COLOR_STAGE, 110));
    EXPECT_EQ(c.curves[1].shape, ShareShape::twice);
    EXPECT_EQ(c.curves[1].width, 2.0f);

    s.topology = dsp::ResidualTopology::cascade;
    c = share_curves(s);
    ASSERT_EQ(c.count, 3u);
    EXPECT_EQ(c.curves[1].cutoff, 600.0f);
    EXPECT_EQ(c.curves[2].shape, ShareShape::flat);
    s.cutoff2 = 90.0;
    EXPECT_EQ(share_curves(s).curves[1].cutoff, 150.0f) << "the larger cut-off for the second slice";
}

TEST(ShareAt, OnePoleTwiceAndFlat) {
    const ShareCurve one{ShareShape::one_pole, 1000.0f, 2.0f, COLOR_STAGE};
    const ShareCurve twice{ShareShape::twice, 1000.0f, 2.0f, COLOR_STAGE};
    const ShareCurve flat{ShareShape::flat, 0.0f, 1.5f, COLOR_STAGE};
    struct Case {
        const ShareCurve& curve;
        float f, share;
    } cases[] = {
        {one, 1000.0f, 0.70710677f},  // half the power at the cut-off
        {one, 1e-3f, 1.0f},
        {twice, 1000.0f, 1.0f - (1.0f - 0.70710677f) * (1.0f - 0.70710677f)},
        {flat, 20000.0f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(share_at(c.curve, c.f, 48000.0f), c.share, 2e-6f) << c.f;
    EXPECT_LT(share_at(one, 20000.0f, 48000.0f), share_at(one, 2000.0f, 48000.0f));
}

TEST(ShareAt, CutOffsAboveTheBoundAreTreatedAsTheBound) {
    const float bound = 0.249f * 44100.0f;
    for (const float cutoff : {bound, 12000.0f, 22050.0f, 1e9f}) {
        const ShareCurve c{ShareShape::one_pole, cutoff, 2.0f, COLOR_STAGE};
        const ShareCurve b{ShareShape::one_pole, bound, 2.0f, COLOR_STAGE};
        for (const float f : {20.0f, 1000.0f, 20000.0f}) {
            const float share = share_at(c, f, 44100.0f);
            EXPECT_TRUE(std::isfinite(share)) << cutoff << " at " << f;
            EXPECT_EQ(share, share_at(b, f, 44100.0f)) << cutoff << " at " << f;
        }
    }
}

TEST(ThinPolyline, DropsOnlyPointsThatLieOnTheLine) {
    // A flat run, a knee and a slope: the run and the slope collapse, the
    // knee and both ends stay; a bump of 0.2 px stays, one of 0.05 px goes.
    std::vector<Point> points;
    for (int i = 0; i <= 10; ++i) points.push_back({float(i), 0.0f});
    for (int i = 1; i <= 10; ++i) points.push_back({10.0f + float(i), float(i)});
    std::vector<Point> thinned = points;
    ASSERT_EQ(thin_polyline(thinned), 3u);
    EXPECT_EQ(thinned[0], (Point{0.0f, 0.0f}));
    EXPECT_EQ(thinned[1], (Point{10.0f, 0.0f}));
    EXPECT_EQ(thinned[2], (Point{20.0f, 10.0f}));
    for (const float bump : {0.2f, 0.05f}) {
        std::vector<Point> line = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, bump}, {3.0f, 0.0f}, {4.0f, 0.0f}};
        EXPECT_EQ(thin_polyline(line), bump > 0.1f ? 3u : 2u) << bump;  // the ends, and the bump
        if (bump > 0.1f) {
            EXPECT_EQ(line[1], (Point{2.0f, bump}));
        }
    }
    // A long straight run keeps a point every 48, so the work per point stays bounded.
    std::vector<Point> run(200);
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = {float(i), 0.0f};
    const std::size_t kept = thin_polyline(run);
    EXPECT_EQ(kept, 6u);
    for (std::size_t i = 1; i < kept; ++i) EXPECT_GT(run[i].x, run[i - 1].x);
}

}  // namespace
}  // namespace tarn::editor
