#include <gtest/gtest.h>

#include "editor/theme/palette.h"
#include "editor/views/flow_blocks.h"
#include "editor/views/views.h"
#include "view_rig.h"

namespace tarn::editor {
namespace {

using Kind = fw::EditorEvent::Kind;

TEST(FlowStrip, BlockTextsAndIntensities) {
    AnalysisMemory m;
    dsp::LimiterSettings s;
    MeterRecord r{};
    r.env_gain_min = 0.25f; // 12.04 dB of envelope reduction
    r.stage_in_peak = 1.0f;
    r.stage_out_max = 0.5f; // 6 dB across the stage
    r.stage_out_min = -0.25f;
    auto b = flow_blocks(flow_levels(r), m, s, 3.0f);
    EXPECT_EQ(b[0].value, "+3.0 dB drive");
    EXPECT_NEAR(b[1].intensity, 2.0069f, 1e-3); // 12.04 dB / 6, not clamped: the drawing clamps
    EXPECT_NEAR(b[2].intensity, 2.0069f, 1e-3);
    EXPECT_EQ(b[1].value, "−0.0 dB"); // the shown read-outs are still at rest
    EXPECT_EQ(b[2].label, std::string("SATURATOR"));
    EXPECT_EQ(b[3].value, "-∞ dBFS");

    m.meters[meter_env].read_out.shown = 3.24f;
    m.meters[meter_stg].read_out.shown = -1.0f;
    m.meters[meter_out].read_out.shown = -0.54f;
    s.residual = true;
    b = flow_blocks(flow_levels(r), m, s, 0.0f);
    EXPECT_EQ(b[0].value, "+0.0 dB drive");
    EXPECT_EQ(b[1].value, "−3.2 dB");
    EXPECT_EQ(b[2].value, "−0.0 dB");
    EXPECT_EQ(b[2].label, std::string("RESIDUAL"));
    EXPECT_EQ(b[3].value, "-0.5 dBFS");

    m.excess.shown = 0.006f; // past the ceiling: the stage block says by how much
    EXPECT_EQ(flow_blocks(flow_levels(r), m, s, 0.0f)[2].value, "+0.0 dB over the ceiling");
    m.excess.shown = 0.005f;
    EXPECT_EQ(flow_blocks(flow_levels(r), m, s, 0.0f)[2].value, "−0.0 dB");

    s.envelope_on = false;
    b = flow_blocks(flow_levels(r), m, s, -1.25f);
    EXPECT_EQ(b[0].value, "-1.2 dB drive");
    EXPECT_EQ(b[1].value, "off");
    EXPECT_FALSE(b[1].active);
}

TEST(FlowStrip, LevelsOfTheNewestRecordAndTheExcess) {
    // No record yet: nothing lit, rather than 240 dB of envelope reduction.
    const FlowLevels none = flow_levels(std::nullopt);
    EXPECT_EQ(none.env_gain_db, 0.0f);
    EXPECT_EQ(flow_blocks(none, AnalysisMemory{}, {}, 0.0f)[1].intensity, 0.0f);
    EXPECT_EQ(flow_blocks(none, AnalysisMemory{}, {}, 0.0f)[2].intensity, 0.0f);

    dsp::LimiterSettings s;
    s.threshold = 0.5;
    s.room = 0.5;
    MeterRecord r{};
    r.env_gain_min = 0.0f;
    r.stage_in_peak = 1e-6f; // too small for a stage reduction
    r.stage_out_max = 0.1f;
    r.stage_out_min = -2.0f; // the negative side is the larger
    const FlowLevels l = flow_levels(r);
    EXPECT_NEAR(l.env_gain_db, -240.0f, 1e-3);
    EXPECT_EQ(l.stage_out, 2.0f);
    EXPECT_NEAR(ceiling_excess_db(l, s), 6.0206f, 1e-3);
    EXPECT_EQ(flow_blocks(l, AnalysisMemory{}, s, 0.0f)[2].intensity, 0.0f);
    EXPECT_NEAR(ceiling_excess_db(FlowLevels{}, s), -240.0f, 1e-3);
}

// The default window's strip: (16, 66) to (1104, 118), blocks 246.5 wide at
// x 16, 296.5, 577 and 857.5, centre line 92.
constexpr Rect strip{16.0f, 66.0f, 1104.0f, 118.0f};

struct StripRig : test::ViewRig {
    int code = -1;
    test::Picture draw(float frame_seconds = 1.0f / 60.0f) {
        return frame(
            [this](EditorState& s) {
                code = draw_flow_strip(strip, s, s.analysis.settings(), 0.0f);
            },
            frame_seconds);
    }
    // Press and release over a point, a frame each; the code of the release frame.
    int click(float x, float y) {
        pointer(Kind::Motion, x, y);
        draw();
        pointer(Kind::ButtonDown, x, y);
        draw();
        pointer(Kind::ButtonUp, x, y);
        draw();
        return code;
    }
};

TEST(FlowStripPicture, ADeepEnvelopeReductionLightsTheEnvelopeBlock) {
    StripRig rig;
    ASSERT_TRUE(rig.ready());
    const test::Rgb at_rest = test::rgb_of(COLOR_WINDOW);
    const auto before = rig.draw();
    EXPECT_EQ(before.at(400.0f, 72.0f), at_rest); // an empty history lights nothing

    MeterRecord r{};
    r.env_gain_min = 0.1f; // 20 dB
    rig.push(r);
    const auto lit = rig.draw();
    EXPECT_EQ(lit.at(400.0f, 72.0f), test::rgb_of(mix_color(COLOR_WINDOW, COLOR_ENVELOPE, 0.55f)));
    EXPECT_EQ(lit.at(100.0f, 72.0f), at_rest);                      // INPUT is never lit
    EXPECT_EQ(lit.at(700.0f, 72.0f), at_rest);                      // no stage reduction
    EXPECT_EQ(lit.at(529.5f, 92.0f), test::rgb_of(COLOR_ENVELOPE)); // the dot at right - 16
    // The arrows in the gaps, their heads at right + 21 .. 28.
    for (const float right : {262.5f, 543.0f, 823.5f}) {
        EXPECT_EQ(lit.at(right + 12.0f, 92.0f), test::rgb_of(COLOR_LINE)) << right;
        EXPECT_EQ(lit.at(right + 23.0f, 90.0f), test::rgb_of(COLOR_LINE)) << right;
        EXPECT_EQ(lit.at(right + 3.0f, 92.0f), test::rgb_of(COLOR_BACKGROUND)) << right;
    }
}

TEST(FlowStripPicture, ClicksOnTheTwoSwitchesAndTheirBorders) {
    StripRig rig;
    ASSERT_TRUE(rig.ready());
    EXPECT_EQ(rig.click(400.0f, 92.0f), 1);
    EXPECT_EQ(rig.click(700.0f, 92.0f), 2);
    EXPECT_EQ(rig.click(100.0f, 92.0f), 0);
    EXPECT_EQ(rig.click(1000.0f, 92.0f), 0);
    EXPECT_EQ(rig.click(280.0f, 92.0f), 0); // the gap between INPUT and ENVELOPE

    // Only ENVELOPE thickens its border under the pointer: the second row
    // inside its top edge turns from body to border.
    rig.pointer(Kind::Motion, 1000.0f, 300.0f);
    const auto away = rig.draw();
    rig.pointer(Kind::Motion, 400.0f, 92.0f);
    const auto on_envelope = rig.draw();
    rig.pointer(Kind::Motion, 700.0f, 92.0f);
    const auto on_stage = rig.draw();
    EXPECT_EQ(away.at(400.0f, 67.0f), test::rgb_of(COLOR_WINDOW));
    EXPECT_NE(on_envelope.at(400.0f, 67.0f), test::rgb_of(COLOR_WINDOW));
    EXPECT_EQ(on_stage.at(700.0f, 67.0f), away.at(700.0f, 67.0f));
    EXPECT_EQ(on_stage.at(700.0f, 66.0f), away.at(700.0f, 66.0f));
}

// A hover text shows from its second frame under the pointer, as a window of
// the theme's (padding, 1-point border) below and right of the pointer; the
// text runs over the strip's lower edge at 118 into the background.
TEST(FlowStripPicture, HoverTextsOnTheTwoSwitchesOnly) {
    StripRig rig;
    ASSERT_TRUE(rig.ready());
    const auto tip_below = [&](float x) {
        rig.pointer(Kind::Motion, x, 92.0f);
        rig.draw();
        rig.draw();
        return rig.draw().ink(x + 20.0f, 119.0f, x + 220.0f, 123.0f, 0x18);
    };
    EXPECT_GT(tip_below(300.0f), 100); // ENVELOPE
    EXPECT_GT(tip_below(580.0f), 100); // the stage block
    EXPECT_EQ(tip_below(100.0f), 0);   // INPUT
    EXPECT_EQ(tip_below(860.0f), 0);   // OUTPUT
}

TEST(FlowStripPicture, ASwitchedOffEnvelopeIsGreyAndStillClickable) {
    StripRig rig;
    ASSERT_TRUE(rig.ready());
    rig.set("env_on", "Off");
    const auto p = rig.draw();
    EXPECT_EQ(p.at(529.5f, 92.0f), test::rgb_of(COLOR_GRID)); // the dot
    EXPECT_EQ(p.at(400.0f, 66.0f), test::rgb_of(COLOR_GRID)); // the border
    EXPECT_EQ(rig.click(400.0f, 92.0f), 1);
}

// An output 6 dB over the ceiling reaches the stage block's figure once its
// half-second window closes; the strip's frame time is the toolkit's.
TEST(FlowStripPicture, TheExcessShowsWhenItsWindowCloses) {
    StripRig rig;
    ASSERT_TRUE(rig.ready());
    const dsp::LimiterSettings s = rig.state().analysis.settings();
    MeterRecord r{};
    r.env_gain_min = 1.0f;
    r.stage_out_max = static_cast<float>(2.0 * (s.threshold + s.room));
    r.stage_out_min = 0.0f;
    rig.push(r);
    const ReadOut& excess = rig.state().analysis.memory().excess;
    rig.draw(0.3f); // clamped to 0.1 s
    for (int i = 0; i < 6; ++i)
        rig.draw(0.0625f);
    EXPECT_EQ(excess.shown, -120.0f); // 0.475 s into the window
    rig.draw(0.0625f);
    EXPECT_NEAR(excess.shown, 6.0206f, 1e-3);
    EXPECT_EQ(flow_blocks(flow_levels(r), rig.state().analysis.memory(), s, 0.0f)[2].value,
              "+6.0 dB over the ceiling");
}

} // namespace
} // namespace tarn::editor
