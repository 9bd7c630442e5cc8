#include <gtest/gtest.h>

#include "control_rig.h"
#include "editor/layout/clicks.h"
#include "editor/layout/panels.h"
#include "editor/theme/palette.h"
#include "editor/widgets/choice_bar.h"
#include "editor/widgets/hover_texts.h"
#include "editor/widgets/toggle_switch.h"

using namespace tarn;
using namespace tarn::editor;
using tarn::editor::test::ControlRig;
using tarn::editor::test::Gesture;

namespace {

std::vector<Gesture> one_gesture(const char* id, float value) {
    return {{Gesture::begin, id}, {Gesture::set, id, value}, {Gesture::end, id}};
}

}  // namespace

// A bar of 240 at (100, 300): the law's four segments are 60 wide.
TEST(ChoiceBar, AClickSetsItsOptionAndTheSelectedOneSendsNothing) {
    ControlRig rig;
    const auto draw = [&] {
        ControlContext c = rig.controls();
        ImGui::SetCursorScreenPos(ImVec2(100.0f, 300.0f));
        choice_bar(c, rig.params().law, COLOR_STAGE, hover::law, 240.0f);
    };
    rig.click(130.0f, 313.0f, draw);  // "Tanh", selected by default
    EXPECT_TRUE(rig.sink.events.empty());
    rig.click(250.0f, 313.0f, draw);  // "Firm knee"
    EXPECT_EQ(rig.sink.events, one_gesture("law", 2.0f / 3.0f));
    EXPECT_EQ(rig.params().law.index(), 2);
    rig.sink.events.clear();
    rig.click(250.0f, 313.0f, draw);
    rig.click(280.0f, 313.0f, draw);  // between two segments (each is inset by 2)
    rig.click(101.0f, 313.0f, draw);
    EXPECT_TRUE(rig.sink.events.empty());
}

TEST(ToggleSwitch, AClickFlipsItInOneGesture) {
    ControlRig rig;
    const auto draw = [&] {
        ControlContext c = rig.controls();
        ImGui::SetCursorScreenPos(ImVec2(100.0f, 300.0f));
        toggle_switch(c, rig.params().out_follow, COLOR_LEVEL, hover::out_follow);
    };
    rig.click(117.0f, 309.0f, draw);
    EXPECT_EQ(rig.sink.events, one_gesture("out_follow", 1.0f));
    rig.sink.events.clear();
    rig.click(117.0f, 309.0f, draw);
    EXPECT_EQ(rig.sink.events, one_gesture("out_follow", 0.0f));
}

TEST(ToggleSwitch, TravelTakesATenthOfASecondPerHalf) {
    struct Case {
        float t;
        bool on;
        float dt, expected;
    } cases[] = {{0.0f, true, 0.1f, 0.5f}, {0.5f, true, 0.2f, 1.0f}, {1.0f, false, 0.05f, 0.75f},
                 {0.1f, false, 1.0f, 0.0f}, {0.3f, true, 0.0f, 0.3f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(switch_travel(c.t, c.on, c.dt), c.expected);
}

TEST(ViewClicks, StripCodesAndTheLawPickerBecomeOneGestureEach) {
    ControlRig rig;
    TarnParams& p = rig.params();
    apply_strip_click(0, rig.sink, p);
    apply_law_click(std::nullopt, rig.sink, p);
    EXPECT_TRUE(rig.sink.events.empty());

    apply_strip_click(1, rig.sink, p);  // the envelope is on by default
    EXPECT_EQ(rig.sink.events, one_gesture("env_on", 0.0f));
    rig.sink.events.clear();
    apply_strip_click(1, rig.sink, p);
    EXPECT_EQ(rig.sink.events, one_gesture("env_on", 1.0f));

    rig.sink.events.clear();
    apply_strip_click(2, rig.sink, p);
    EXPECT_EQ(rig.sink.events, one_gesture("mode", 1.0f));
    EXPECT_EQ(p.stage_mode(), StageMode::residual);
    rig.sink.events.clear();
    apply_strip_click(2, rig.sink, p);
    EXPECT_EQ(rig.sink.events, one_gesture("mode", 0.0f));

    rig.sink.events.clear();
    apply_law_click(3, rig.sink, p);
    EXPECT_EQ(rig.sink.events, one_gesture("law", 1.0f));
    EXPECT_EQ(p.saturator_law(), dsp::SaturatorLaw::smooth);
}

TEST(ReadoutTexts, DecibelsOfTheSettings) {
    char text[64];
    format_dbfs(text, sizeof text, 0.8413951416451951);
    EXPECT_STREQ(text, "-1.50 dBFS");
    format_dbfs(text, sizeof text, 0.0);  // floored at 1e-12
    EXPECT_STREQ(text, "-240.00 dBFS");
    // With the output following the buffer the ceiling comes out at the threshold.
    format_at_output(text, sizeof text, -0.5, -1.0);
    EXPECT_STREQ(text, "at the output -1.50 \u00b7");
    format_cascade_span(text, sizeof text, 0.8413951416451951, 1.4125375446227544);
    EXPECT_STREQ(text, "-1.5 \u2192 4.5 dBFS");
}
