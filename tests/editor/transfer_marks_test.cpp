// The transfer view's and the law picker's computations: the sampled curve,
// the trail's fading order, the input marker and the nearest-law rule.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "editor/views/curve_points.h"
#include "editor/views/nearest_law.h"
#include "editor/views/transfer_marks.h"

namespace tarn::editor {
namespace {

// A plot whose pixels are the values themselves (y grows upwards).
const PlotMap identity{{0.0f, 1.0f, 1.0f, 0.0f}, 0.0f, 1.0f, 0.0f, 1.0f};

constexpr double T = 0.8413951416;  // -1.5 dB
constexpr double room = 0.1026657346;  // 1 dB of buffer

TEST(CurvePoints, FollowTheShaperOfEachLaw) {
    struct Case {
        dsp::SaturatorLaw law;
        float at_1, at_2;
    } cases[] = {{dsp::SaturatorLaw::tanh, 0.935122f, 0.944061f},
                 {dsp::SaturatorLaw::soft_knee, 0.927581f, 0.943660f},
                 {dsp::SaturatorLaw::firm_knee, 0.939992f, 0.944059f},
                 {dsp::SaturatorLaw::smooth, 0.916978f, 0.939644f}};
    for (const Case& c : cases) {
        std::array<Point, 4> points;  // x = 0.5, 1.0, 1.5, 2.0
        sample_curve(dsp::Shaper::symmetric(T, room, c.law), 0.5, 2.0, CurveHalf::positive, identity, points);
        EXPECT_FLOAT_EQ(points[0].x, 0.5f);
        EXPECT_FLOAT_EQ(points[0].y, 0.5f) << "untouched under the threshold";
        EXPECT_NEAR(points[1].y, c.at_1, 1e-6f) << int(c.law);
        EXPECT_NEAR(points[3].y, c.at_2, 1e-6f) << int(c.law);
    }
}

TEST(CurvePoints, NegativeHalfFoldsIntoThePositiveQuadrant) {
    std::array<Point, 2> points;  // x = 0.5, 1.0
    const auto shaper = dsp::Shaper::asymmetric(T, room, 1.0, dsp::SaturatorLaw::tanh);
    sample_curve(shaper, 0.5, 1.0, CurveHalf::negative_folded, identity, points);
    EXPECT_FLOAT_EQ(points[0].y, 0.5f);
    EXPECT_NEAR(points[1].y, 0.872193f, 1e-6f);
}

TEST(TrailAlpha, FadesWithTheSquareOfAge) {
    struct Case {
        std::size_t k;
        int alpha;
    } cases[] = {{0, 255}, {1, 249}, {30, 113}, {45, 63}, {60, 28}, {89, 0}, {90, 0}};
    for (const Case& c : cases) EXPECT_EQ(trail_alpha(c.k), c.alpha) << c.k;
}

MeterRecord at_level(float stage_in, float out_max = 0.2f, float out_min = -0.1f) {
    MeterRecord r;
    r.stage_in_peak = stage_in;
    r.stage_out_max = out_max;
    r.stage_out_min = out_min;
    return r;
}

TEST(TrailDots, SilenceKeepsItsPlaceInTheFadingOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Oldest first: the third from the end (k = 2) and a NaN one (k = 1) are silent.
    const std::vector<MeterRecord> records = {at_level(0.3f), at_level(0.4f), at_level(9e-6f), at_level(nan),
                                              at_level(0.5f)};
    std::array<TrailDot, TRAIL_RECORDS> dots;
    ASSERT_EQ(trail_dots(records, 1.0f, identity, dots), 3u);
    EXPECT_EQ(dots[0].alpha, trail_alpha(4));
    EXPECT_EQ(dots[1].alpha, trail_alpha(3));
    EXPECT_EQ(dots[2].alpha, 255);
    EXPECT_EQ(dots[0].radius, 2.5f);
    EXPECT_EQ(dots[2].radius, 5.0f) << "the newest record";
    EXPECT_EQ(dots[2].centre, (Point{0.5f, 0.2f}));
}

TEST(TrailDots, PointsAreClampedToTheAxes) {
    const std::vector<MeterRecord> records = {at_level(5.0f, 0.1f, -4.0f), at_level(0.5f, -0.1f, 0.05f)};
    std::array<TrailDot, TRAIL_RECORDS> dots;
    ASSERT_EQ(trail_dots(records, 0.5f, identity, dots), 2u);
    EXPECT_EQ(dots[0].centre, (Point{1.0f, 0.725f})) << "2C across, 1.45C up, the larger crest";
    EXPECT_EQ(dots[1].centre, (Point{0.5f, 0.0f})) << "no crest above 0";
}

TEST(TrailDots, OnlyTheNewestNinety) {
    std::vector<MeterRecord> records(200, at_level(0.25f));
    std::array<TrailDot, TRAIL_RECORDS> dots;
    ASSERT_EQ(trail_dots(records, 1.0f, identity, dots), TRAIL_RECORDS);
    EXPECT_EQ(dots[0].alpha, trail_alpha(89));
}

TEST(InputMarker, PinsToTheRightEdgeAndShowsWhatTheEnvelopeTookOff) {
    struct Case {
        float input_max, input_min, stage;
        float input_x, stage_x;
        bool envelope;
    } cases[] = {
        {3.0f, -0.2f, 0.5f, 1.0f, 0.25f, true},      // input above 2C pins to the edge
        {0.2f, -0.6f, 0.5f, 0.3f, 0.25f, true},      // the negative crest is the peak
        {0.5f, -0.5f, 0.49995f, 0.25f, 0.249975f, false},  // 5e-5 off: no line
        {0.5f, -0.5f, 0.4998f, 0.25f, 0.2499f, true},      // 2e-4 off: the line
        {-0.3f, 0.1f, 0.0f, 0.0f, 0.0f, false},      // an empty window: nothing above 0
    };
    for (const Case& c : cases) {
        MeterRecord r;
        r.input_max = c.input_max;
        r.input_min = c.input_min;
        r.stage_in_peak = c.stage;
        const InputMarker m = input_marker(r, 1.0f, PlotMap{{0.0f, 1.0f, 1.0f, 0.0f}, 0.0f, 2.0f, 0.0f, 1.0f});
        EXPECT_FLOAT_EQ(m.input_x, c.input_x) << c.input_max;
        EXPECT_FLOAT_EQ(m.stage_x, c.stage_x) << c.input_max;
        EXPECT_EQ(m.envelope_took_off, c.envelope) << c.input_max;
    }
}

std::array<LawCurve, LAW_COUNT> flat_laws(std::array<float, LAW_COUNT> heights) {
    std::array<LawCurve, LAW_COUNT> curves;
    for (std::size_t law = 0; law < LAW_COUNT; ++law)
        for (std::size_t i = 0; i < LAW_POINTS; ++i) curves[law][i] = {static_cast<float>(i), heights[law]};
    return curves;
}

TEST(NearestLaw, SmallestDistanceWinsAndTheEarlierLawOnATie) {
    const auto curves = flat_laws({0.0f, 20.0f, 26.0f, 26.0f});
    struct Case {
        Point pointer;
        int law;
        float distance;
    } cases[] = {{{50.0f, 3.0f}, 0, 3.0f},
                 {{50.0f, 17.0f}, 1, 3.0f},
                 {{50.0f, 30.0f}, 2, 4.0f},  // laws 2 and 3 tie
                 {{-4.0f, 23.0f}, 1, 5.0f},  // left of every curve, to the first points: a tie again
                 {{50.0f, 10.0f}, 0, 10.0f}};
    for (const Case& c : cases) {
        const auto nearest = nearest_law(c.pointer, curves);
        ASSERT_TRUE(nearest);
        EXPECT_EQ(nearest->law, c.law) << c.pointer.y;
        EXPECT_FLOAT_EQ(nearest->distance, c.distance) << c.pointer.y;
    }
}

TEST(NearestLaw, PointsThatAreNotNumbersAreIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto curves = flat_laws({nan, 40.0f, nan, nan});
    const auto nearest = nearest_law({5.0f, 0.0f}, curves);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->law, 1);
    curves = flat_laws({nan, nan, nan, nan});
    EXPECT_FALSE(nearest_law({5.0f, 0.0f}, curves));
}

}  // namespace
}  // namespace tarn::editor
