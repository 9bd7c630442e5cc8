#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "editor/theme/palette.h"
#include "editor/views/signal_frame.h"
#include "editor/views/views.h"
#include "view_rig.h"

namespace tarn::editor {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(SignalScale, JumpsUpAndFallsTwoPercentOfTheWay) {
    struct Case {
        float scale, peak, ceiling, next;
        const char* what;
    } cases[] = {
        {1.0f, 2.0f, 1.0f, 2.12f, "a louder peak: up at once to 1.06 x peak"},
        {1.0f, 0.1f, 1.0f, 1.3f, "quiet: up to 1.3 x ceiling"},
        {2.3f, 0.0f, 1.0f, 2.3f - 0.02f, "falls 2 % of the distance"},
        {1.3f, 0.0f, 1.0f, 1.3f, "at the target it stays"},
        {nan, 0.0f, 1.0f, 1.3f, "a kept scale that is not a number is mended"},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(next_signal_scale(c.scale, c.peak, c.ceiling), c.next) << c.what;

    MeterRecord loud{}, bad{};
    loud.input_min = -0.7f;
    loud.input_max = 0.2f;
    bad.input_min = -inf;
    bad.input_max = nan;
    const MeterRecord records[] = {loud, bad};
    EXPECT_EQ(signal_peak(records), 0.7f);
    EXPECT_EQ(signal_peak({}), 0.0f);
}

TEST(SignalScale, AmplitudeAxisClampsToTheScale) {
    const AmplitudeAxis a(100.0f, 300.0f, 2.0f);
    EXPECT_EQ(a.y(0.0f), 200.0f);
    EXPECT_EQ(a.y(1.0f), 150.0f);
    EXPECT_EQ(a.y(-5.0f), 300.0f);
    EXPECT_EQ(a.y(inf), 100.0f);
    EXPECT_EQ(a.y(nan), 200.0f);
    EXPECT_EQ(a.y_unclamped(4.0f), 0.0f);
    EXPECT_EQ(AmplitudeAxis(0.0f, 2.0f, 0.0f).s, 1e-6f);
}

TEST(SignalView, TicksOnlyPastTheCeilingBand) {
    struct Case {
        float v;
        bool tick;
    } cases[] = {{1.0f, false},  {1.0005f, false}, {1.0006f, true}, {-1.0006f, true},
                 {-1.0f, false}, {0.0f, false},    {nan, false},    {-inf, true}};
    for (const auto& c : cases)
        EXPECT_EQ(leaves_ceiling(c.v * 0.9f, 0.9f), c.tick) << c.v;
}

// The default window's signal view, (16, 130) to (648, 430): the plot is
// (28, 162) to (636, 420); the waveform area (28, 196) to (610, 386), centre
// line 291, half height 95; record i of 749 at x = 28 + (i + 0.5) x 0.77704.
// The default ceiling C is 0.9441 (threshold -1.5 dB, buffer 1 dB); at rest
// the scale is 1.3 C, so y(C) = 291 - 95 / 1.3 = 217.9.
constexpr Rect view{16.0f, 130.0f, 648.0f, 430.0f};
constexpr float step = 582.0f / 749.0f;
float x_of(int i) {
    return 28.0f + (static_cast<float>(i) + 0.5f) * step;
}

struct SignalRig : test::ViewRig {
    test::Picture draw() {
        return frame([](EditorState& s) { draw_signal_view(view, s, s.analysis.settings()); });
    }
    float ceiling() {
        return static_cast<float>(state().analysis.settings().threshold +
                                  state().analysis.settings().room);
    }
    float y(float v) { return 291.0f - 95.0f * v / state().analysis.memory().signal_scale; }
};

MeterRecord window_of(float in, float out) {
    MeterRecord r{};
    r.input_min = -in;
    r.input_max = in;
    r.stage_in_peak = out;
    r.stage_out_min = -out;
    r.stage_out_max = out;
    r.env_gain_min = 1.0f;
    r.output_gain = 1.0f;
    return r;
}

const test::Rgb body = test::rgb_of(COLOR_WINDOW);

TEST(SignalViewPicture, AnEmptyHistoryWaitsWithTheGuidesDrawn) {
    SignalRig rig;
    ASSERT_TRUE(rig.ready());
    const auto p = rig.draw();
    EXPECT_GT(p.ink(250, 283, 390, 300, 0x30), 20); // "Waiting for audio", centred at (319, 291)
    EXPECT_EQ(p.at(100.0f, 291.0f), test::rgb_of(COLOR_GRID));
    const test::Rgb band = test::over(with_alpha(COLOR_ACCENT, 26), COLOR_WINDOW);
    EXPECT_TRUE(test::near(p.at(100.0f, 222.0f), band)) << p.at(100.0f, 222.0f);
    EXPECT_TRUE(test::near(p.at(100.0f, 360.0f), band)) << p.at(100.0f, 360.0f);
    EXPECT_EQ(p.at(100.0f, 240.0f), body);
    // "C" at (616, 218); the threshold 8 points below it gets no "T".
    EXPECT_GT(p.ink(614, 212, 624, 224), 10);
    EXPECT_EQ(p.ink(614, 222, 624, 232, 0x20), 0);

    rig.set("buffer", "6"); // the threshold now 36 points under the ceiling
    const auto apart = rig.draw();
    EXPECT_GT(apart.ink(614, 249, 624, 260, 0x40), 5); // "T" at y 254.4
}

TEST(SignalViewPicture, BandsOvershootTicksAndStrips) {
    SignalRig rig;
    ASSERT_TRUE(rig.ready());
    const float c = rig.ceiling();
    std::vector<MeterRecord> h(749, window_of(0.8f, 0.5f));
    h[300].stage_out_max = 1.2f * c;    // a tick up from the ceiling
    h[500].stage_out_min = -10.0f;      // a tick down, clamped to the scale
    h[400].stage_out_max = 1.0004f * c; // within 0.05 %: no tick
    for (int i = 590; i <= 610; ++i)
        h[i].env_gain_min = 0.0f; // the full 28 points
    for (int i = 640; i <= 660; ++i)
        h[i].stage_in_peak = 1.0f; // 6 dB: 14 points
    for (int i = 700; i <= 720; ++i)
        h[i] = window_of(1e-7f, 1e-9f); // too quiet for a stage reduction
    for (const auto& r : h)
        rig.push(r);
    const auto p = rig.draw();
    ASSERT_FLOAT_EQ(rig.state().analysis.memory().signal_scale, 1.3f * c);

    EXPECT_EQ(p.at(100.0f, 240.0f), test::rgb_of(rgb(0x464646))); // input beyond the output
    EXPECT_EQ(p.at(100.0f, 260.0f), test::rgb_of(COLOR_LEVEL));
    EXPECT_EQ(p.at(100.0f, 222.0f), test::over(with_alpha(COLOR_ACCENT, 26), COLOR_WINDOW));

    const test::Rgb red = test::rgb_of(COLOR_ENVELOPE);
    EXPECT_EQ(p.at(x_of(300), (rig.y(c) + rig.y(1.2f * c)) * 0.5f), red);
    EXPECT_EQ(p.at(x_of(500), 375.0f), red);
    EXPECT_EQ(p.at(x_of(500), 385.0f), red);
    for (float y = 205.0f; y < 250.0f; ++y) {
        EXPECT_NE(p.at(x_of(400), y), red) << y;
        EXPECT_NE(p.at(x_of(296), y), red) << y;
    }

    const test::Rgb envelope = test::over(with_alpha(COLOR_ENVELOPE, 200), COLOR_WINDOW);
    EXPECT_TRUE(test::near(p.at(x_of(600), 165.0f), envelope));
    EXPECT_TRUE(test::near(p.at(x_of(600), 191.0f), envelope));
    EXPECT_EQ(p.at(x_of(600), 193.0f), body);
    EXPECT_EQ(p.at(x_of(550), 165.0f), body);
    const test::Rgb stage = test::over(with_alpha(COLOR_STAGE, 200), COLOR_WINDOW);
    EXPECT_TRUE(test::near(p.at(x_of(650), 417.0f), stage));
    EXPECT_TRUE(test::near(p.at(x_of(650), 405.0f), stage));
    EXPECT_EQ(p.at(x_of(650), 402.0f), body);
    EXPECT_EQ(p.at(x_of(710), 417.0f), body);
    // The tags on their pills, over the strips' left ends.
    EXPECT_GT(p.ink(30, 165, 80, 180), 0);
    EXPECT_GT(p.ink(30, 403, 70, 418), 0);
}

// At scale 1 a record is 0.78 points wide: the records of one pixel column
// are drawn as one, so a one-record peak still reaches its full height there.
TEST(SignalViewPicture, APeakOfOneRecordKeepsItsHeight) {
    SignalRig rig;
    ASSERT_TRUE(rig.ready());
    std::vector<MeterRecord> h(749, window_of(0.1f, 0.1f));
    for (const int i : {301, 402, 503})
        h[i] = window_of(0.9f, 0.9f);
    for (const auto& r : h)
        rig.push(r);
    const auto p = rig.draw();
    for (const int i : {301, 402, 503}) {
        EXPECT_EQ(p.at(x_of(i), rig.y(0.9f) + 0.5f), test::rgb_of(COLOR_LEVEL)) << i;
        EXPECT_EQ(p.at(x_of(i), rig.y(-0.9f) - 0.5f), test::rgb_of(COLOR_LEVEL)) << i;
    }
}

TEST(SignalViewPicture, OnlyTheNewest749RecordsAndAShortHistoryAtTheRight) {
    SignalRig rig;
    ASSERT_TRUE(rig.ready());
    const float c = rig.ceiling();
    rig.push(window_of(2.0f, 2.0f), 10);
    auto p = rig.draw();
    EXPECT_FLOAT_EQ(rig.state().analysis.memory().signal_scale, 2.12f);
    EXPECT_EQ(p.at(606.0f, 260.0f),
              test::rgb_of(COLOR_LEVEL)); // ten records against the right edge
    EXPECT_EQ(p.at(590.0f, 260.0f), body);

    // 751 loud records, then 749 quiet ones: the loud ones are out of view
    // and out of the scale's target, which the scale now falls towards.
    rig.push(window_of(2.0f, 2.0f), 741);
    rig.push(window_of(0.1f, 0.1f), 749);
    p = rig.draw();
    EXPECT_EQ(rig.state().analysis.size(), 1500u);
    EXPECT_FLOAT_EQ(rig.state().analysis.memory().signal_scale, 2.12f + 0.02f * (1.3f * c - 2.12f));
    for (const float x : {20.0f, 29.0f, 300.0f, 605.0f})
        EXPECT_NE(p.at(x, 240.0f), test::rgb_of(COLOR_LEVEL)) << x;
    EXPECT_EQ(p.at(300.0f, 289.0f), test::rgb_of(COLOR_LEVEL));
}

} // namespace
} // namespace tarn::editor
