#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/theme/palette.h"
#include "editor/views/level_meters.h"
#include "editor/views/read_out.h"
#include "editor/views/views.h"
#include "view_rig.h"

namespace tarn::editor {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

MeterRecord record(float in_peak, float env_gain, float stage_in, float out_peak,
                   float output_gain = 1.0f) {
    MeterRecord r = resting_record;
    r.input_min = -in_peak;
    r.input_max = in_peak;
    r.env_gain_min = env_gain;
    r.stage_in_peak = stage_in;
    r.stage_out_min = -out_peak;
    r.stage_out_max = out_peak;
    r.output_gain = output_gain;
    return r;
}

TEST(LevelMeters, QuantitiesOfARecord) {
    struct Case {
        MeterRecord r;
        std::array<float, 4> db;
        const char* what;
    } cases[] = {
        {record(1.0f, 0.5f, 2.0f, 1.0f, 0.5f),
         {0.0f, 6.0206f, 6.0206f, -6.0206f},
         "levels and reductions"},
        {resting_record,
         {-240.0f, 0.0f, 0.0f, -240.0f},
         "the resting record: silence, no reduction"},
        {MeterRecord{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {-240.0f, 240.0f, 0.0f, -240.0f},
         "an all-zero gain"},
        {record(1.0f, 1.0f, 1e-6f, 0.1f),
         {0.0f, 0.0f, 0.0f, -20.0f},
         "no stage input: no stage reduction"},
        {record(0.5f, 1.0f, 0.5f, 1.0f),
         {-6.0206f, 0.0f, 0.0f, 0.0f},
         "a stage that adds is no reduction"},
        {record(nan, nan, nan, nan, nan),
         {-240.0f, 240.0f, 0.0f, -240.0f},
         "NaN fields fall to the floors"},
        {record(inf, 1.0f, 1.0f, inf, inf), {240.0f, 0.0f, 0.0f, 240.0f}, "infinities are capped"},
    };
    for (const auto& c : cases) {
        const auto q = meter_quantities(c.r);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], c.db[i], 1e-3) << c.what << ", meter " << i;
    }
}

// IN after a 0 dB peak, then silence, frame by frame: the bar falls 20 dB/s,
// the hold line stays until its timer has passed 1.5 s, the read-out shows
// each half second's highest value.
TEST(LevelMeters, FallHoldAndReadOutOverFrames) {
    LevelMemory in{-120.0f, -120.0f, 0.0f, ReadOut{-120.0f}};
    advance_meter(in, meter_in, 0.0f, 0.25f);
    EXPECT_EQ(in.displayed, 0.0f);
    EXPECT_EQ(in.held, 0.0f);
    EXPECT_EQ(in.read_out.shown, -120.0f); // the window is a quarter second old
    advance_meter(in, meter_in, -240.0f, 0.25f);
    EXPECT_FLOAT_EQ(in.displayed, -5.0f);
    EXPECT_EQ(in.read_out.shown, 0.0f); // the window's highest
    for (int frame = 3; frame <= 8; ++frame) {
        advance_meter(in, meter_in, -240.0f, 0.25f);
        EXPECT_EQ(in.held, 0.0f) << "frame " << frame;
    }
    EXPECT_EQ(in.hold_timer, 1.75f);
    EXPECT_EQ(in.read_out.shown, -240.0f);
    advance_meter(in, meter_in, -240.0f, 0.25f);
    EXPECT_EQ(in.held, -240.0f); // the timer had passed 1.5 s
    EXPECT_FLOAT_EQ(in.displayed, -40.0f);
    // A new peak restarts the hold at once.
    advance_meter(in, meter_in, -12.0f, 0.25f);
    EXPECT_EQ(in.held, -12.0f);
    EXPECT_EQ(in.hold_timer, 0.0f);
    EXPECT_EQ(in.displayed, -12.0f);
}

TEST(LevelMeters, ReductionsFallAt15DbPerSecondAndTheFrameTimeIsClamped) {
    LevelMemory env{0.0f, 0.0f, 0.0f, ReadOut{0.0f}};
    advance_meter(env, meter_env, 12.0f, 0.0f);
    advance_meter(env, meter_env, 0.0f, 0.2f);
    EXPECT_FLOAT_EQ(env.displayed, 9.0f);
    EXPECT_EQ(meter_frame_seconds(0.5f), 0.1f); // a stalled window moves 0.1 s at most
    EXPECT_EQ(meter_frame_seconds(0.02f), 0.02f);
    EXPECT_EQ(meter_frame_seconds(-1.0f), 0.0f);
    EXPECT_EQ(meter_frame_seconds(nan), 0.0f);
    advance_meter(env, meter_env, 0.0f, meter_frame_seconds(3.0f));
    EXPECT_FLOAT_EQ(env.displayed, 7.5f);
}

TEST(LevelMeters, Texts) {
    struct Case {
        MeterIndex m;
        float db;
        const char* text;
    } cases[] = {
        {meter_in, -99.5f, "-∞"},      {meter_out, -240.0f, "-∞"}, {meter_in, -99.0f, "-99.0"},
        {meter_out, -12.34f, "-12.3"}, {meter_in, 3.05f, "3.0"},   {meter_out, -0.04f, "0.0"},
        {meter_env, 3.24f, "−3.2"},    {meter_stg, 0.049f, "0.0"}, {meter_env, 0.05f, "−0.1"},
        {meter_stg, -3.0f, "0.0"},     {meter_env, -inf, "0.0"},   {meter_env, 240.0f, "−240.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(meter_text(c.m, c.db), c.text) << c.db;
}

TEST(LevelMeters, WhereAValueSitsOnTheBar) {
    struct Case {
        MeterIndex m;
        float db, fraction;
    } cases[] = {
        {meter_in, 6.0f, 1.0f},     {meter_out, 12.0f, 1.0f}, {meter_in, -36.0f, 0.0f},
        {meter_out, -240.0f, 0.0f}, {meter_in, -15.0f, 0.5f}, {meter_env, 18.0f, 1.0f},
        {meter_stg, 9.0f, 0.5f},    {meter_env, -1.0f, 0.0f}, {meter_stg, 40.0f, 1.0f},
        {meter_env, nan, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(meter_fraction(c.m, c.db), c.fraction) << c.m << " at " << c.db;
}

// The default window's meters: columns 29 wide from x 980; bars from y 158
// to 402 (244 tall). IN's bar spans x 988.1 to 1000.9, ENV's 1017.1 to 1029.9.
constexpr Rect meters_rect{972.0f, 130.0f, 1104.0f, 430.0f};
constexpr float in_x = 994.5f, env_x = 1023.5f, out_x = 1081.5f;

void draw_meters(EditorState& s, float dt) {
    draw_level_meters(meters_rect, s, dt);
}

TEST(LevelMetersPicture, FillsHoldLinesAndAnEmptyHistoryAtRest) {
    test::ViewRig rig;
    ASSERT_TRUE(rig.ready());
    const auto rest = rig.frame([](EditorState& s) { draw_meters(s, 0.1f); });
    const test::Rgb track = test::rgb_of(COLOR_BACKGROUND);
    for (const float x : {in_x, env_x, out_x}) {
        EXPECT_EQ(rest.at(x, 160.0f), track) << x; // no 240 dB reduction before audio
        EXPECT_EQ(rest.at(x, 400.0f), track) << x;
    }
    EXPECT_GT(rest.ink(in_x - 10, 410, in_x + 10, 424), 0); // "-∞"

    // IN at -15 dB fills half the bar, up from the bottom; a hold line at
    // -3 dB sits at 402 - 244 x 33/42 = 210.3. ENV at 40 dB of reduction
    // fills its whole bar, down from the top.
    auto& m = rig.state().analysis.memory().meters;
    m[meter_in] = {-15.0f, -3.0f, 0.0f, ReadOut{-15.0f}};
    rig.push(record(std::pow(10.0f, -0.75f), 0.01f, 0.0f, 0.0f));
    const auto p = rig.frame([](EditorState& s) { draw_meters(s, 0.0f); });
    EXPECT_EQ(p.at(in_x, 285.0f), test::rgb_of(rgb(0x7e7e7e)));
    EXPECT_EQ(p.at(in_x, 275.0f), track);
    EXPECT_GT(p.at(in_x, 210.5f).g, 0xc0);
    EXPECT_EQ(p.at(in_x, 214.0f), track);
    for (const float y : {160.0f, 280.0f, 399.0f})
        EXPECT_EQ(p.at(env_x, y), test::rgb_of(COLOR_ENVELOPE)) << y;
}

} // namespace
} // namespace tarn::editor
