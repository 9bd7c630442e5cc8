#include <gtest/gtest.h>

#include <cstring>

#include "control_rig.h"
#include "editor/theme/palette.h"
#include "editor/typing.h"
#include "editor/focus/focus.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/knob_arc.h"

using namespace tarn;
using namespace tarn::editor;
using tarn::editor::test::ControlRig;
using tarn::editor::test::Gesture;

namespace {

// One knob with its column's top-left corner at (100, 100): the dial spans
// y 122 to 174 around (137, 148), the read-out y 180 to 198.
constexpr float dial_x = 137.0f, dial_y = 148.0f, readout_y = 189.0f;

struct KnobRig : ControlRig {
    KnobRig() { params().drive.set_normalized(0.0f); }
    bool enabled = true;
    std::function<void()> draw = [this] {
        ControlContext c = controls();
        const KnobSetup k{&params().drive, enabled, COLOR_LEVEL, std::nullopt, "Gain before the limiter"};
        knob_row({100.0f, 100.0f, 400.0f, 196.0f}, c, std::span(&k, 1));
    };
    float value() { return params().drive.normalized(); }
    // The kinds of the recorded gestures, in order.
    std::string kinds() const {
        std::string s;
        for (const auto& g : sink.events) s += g.kind == Gesture::begin ? 'b' : g.kind == Gesture::set ? 's' : 'e';
        return s;
    }
};

}  // namespace

TEST(Knob, DragCoversTheRangeIn200PointsAnd1250WithShift) {
    struct Case {
        bool shift;
        float start, dy;
        float expected;
    } cases[] = {
        {false, 0.0f, -200.0f, 1.0f},  {false, 0.0f, -100.0f, 0.5f}, {false, 0.0f, -300.0f, 1.0f},
        {true, 0.0f, -1250.0f, 1.0f},  {true, 0.0f, -200.0f, 0.16f}, {false, 0.5f, 150.0f, 0.0f},
    };
    for (const auto& c : cases) {
        KnobRig rig;
        rig.params().drive.set_normalized(c.start);
        rig.shift(c.shift);
        rig.drag(dial_x, dial_y, c.dy, 10.0f, rig.draw);
        EXPECT_NEAR(rig.value(), c.expected, 1e-4f) << "shift " << c.shift << " dy " << c.dy;
        // One gesture over the whole drag: one begin, sets, one end.
        const std::string kinds = rig.kinds();
        EXPECT_EQ(kinds.front(), 'b');
        EXPECT_EQ(kinds.back(), 'e');
        EXPECT_EQ(kinds.find_first_not_of('s', 1), kinds.size() - 1) << kinds;
        EXPECT_GE(kinds.size(), 3u);
        for (const auto& g : rig.sink.events) EXPECT_EQ(g.param, "drive");
    }
}

TEST(Knob, DoubleClickSetsTheDefaultInOneGesture) {
    KnobRig rig;
    rig.params().drive.set_normalized(0.7f);
    rig.click(dial_x, dial_y, rig.draw);
    rig.click(dial_x, dial_y, rig.draw);
    EXPECT_EQ(rig.kinds(), "bse");
    EXPECT_EQ(rig.sink.events[1].value, rig.params().drive.default_normalized());
    EXPECT_EQ(rig.value(), rig.params().drive.default_normalized());
}

TEST(Knob, TheWheelAndADisabledKnobDoNothing) {
    KnobRig rig;
    rig.params().drive.set_normalized(0.3f);
    rig.move(dial_x, dial_y, rig.draw);
    ImGui::GetIO().MouseWheel = 3.0f;
    rig.frame(rig.draw);
    rig.enabled = false;
    rig.drag(dial_x, dial_y, -100.0f, 10.0f, rig.draw);
    rig.click(dial_x, dial_y, rig.draw);
    rig.click(dial_x, dial_y, rig.draw);
    rig.click(dial_x, readout_y, rig.draw);
    rig.frame(rig.draw);
    EXPECT_TRUE(rig.sink.events.empty());
    EXPECT_EQ(rig.state->field.id, 0u) << "a disabled read-out opens no field";
    EXPECT_FLOAT_EQ(rig.value(), 0.3f);
}

TEST(Knob, ThePointersJumpInThePressFrameIsNoDrag) {
    KnobRig rig;
    rig.params().drive.set_normalized(0.3f);
    rig.move(dial_x, dial_y - 200.0f, rig.draw);
    ImGui::GetIO().MousePos = ImVec2(dial_x, dial_y);  // arrives and presses in one frame
    rig.press(rig.draw);
    rig.release(rig.draw);
    EXPECT_TRUE(rig.sink.events.empty());
    EXPECT_FLOAT_EQ(rig.value(), 0.3f);
}

TEST(Knob, ReadoutFieldAppliesGoodTextOnEnterAndNothingElse) {
    KnobRig rig;
    rig.click(dial_x, readout_y, rig.draw);
    ASSERT_NE(rig.state->field.id, 0u);
    EXPECT_STREQ(rig.state->field.text.data(), rig.params().drive.value_text(false).c_str());
    EXPECT_EQ(std::strstr(rig.state->field.text.data(), "dB"), nullptr);

    rig.frame(rig.draw);  // the field takes the keyboard
    rig.type("  6.5 ", rig.draw);
    rig.key(ImGuiKey_Enter, rig.draw);
    EXPECT_EQ(rig.state->field.id, 0u);
    EXPECT_EQ(rig.kinds(), "bse");
    EXPECT_FLOAT_EQ(rig.params().drive.value(), 6.5f);

    struct Case {
        const char* text;
        ImGuiKey key;
        const char* what;
    } cancels[] = {{"abc", ImGuiKey_Enter, "a text that does not convert"},
                   {"3", ImGuiKey_Escape, "Escape"},
                   {"3", ImGuiKey_COUNT, "a click outside"}};
    for (const auto& c : cancels) {
        rig.sink.events.clear();
        rig.click(dial_x, readout_y, rig.draw);
        ASSERT_NE(rig.state->field.id, 0u) << c.what;
        rig.frame(rig.draw);
        rig.type(c.text, rig.draw);
        if (c.key == ImGuiKey_COUNT) {
            rig.click(600.0f, 600.0f, rig.draw);
        } else {
            rig.key(c.key, rig.draw);
        }
        EXPECT_EQ(rig.state->field.id, 0u) << c.what;
        EXPECT_TRUE(rig.sink.events.empty()) << c.what;
        EXPECT_FLOAT_EQ(rig.params().drive.value(), 6.5f) << c.what;
    }
}

// While the field is open the editor's window holds the keyboard; the first
// frame after Enter or Escape gives it back, once.
TEST(Knob, OpenFieldHoldsTheKeyboardAndGivesItBackOnce) {
    struct Focus final : fw::EditorWindowHost {
        std::string calls;
        void set_keyboard_focus(bool typing) override { calls += typing ? 'T' : 'F'; }
    };
    for (const ImGuiKey close : {ImGuiKey_Enter, ImGuiKey_Escape}) {
        KnobRig rig;
        Focus focus;
        bool was_typing = false;
        const auto draw = [&] {
            rig.draw();
            was_typing = update_focus(&focus, take_typing(), was_typing);
        };
        rig.move(dial_x, readout_y, draw);
        EXPECT_EQ(focus.calls, "") << "no call before the field opens";
        rig.press(draw);  // opens the field; it is drawn from the next frame on
        rig.release(draw);
        rig.frame(draw);
        EXPECT_EQ(focus.calls, "TT");
        focus.calls.clear();
        rig.key(close, draw);  // the key's frame still types; the next gives the keyboard back
        rig.frame(draw);
        rig.frame(draw);
        EXPECT_EQ(focus.calls, "TF");
    }
}

TEST(KnobArc, EndsAndPointCounts) {
    const Point c{100.0f, 100.0f};
    const ArcPoints zero = value_arc_points(c, 21.0f, 0.0f);
    ASSERT_EQ(zero.count, 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(zero.points[i], on_circle(c, 21.0f, ARC_START));
    const ArcPoints one = value_arc_points(c, 21.0f, 1.0f);
    EXPECT_EQ(one.count, 80u);
    EXPECT_EQ(track_points(c, 21.0f).count, 80u);
    // Value 0 at the lower left, 0.5 at the top, 1 at the lower right.
    EXPECT_NEAR(one.points[0].x, 100.0f - 14.849f, 1e-3f);
    EXPECT_NEAR(one.points[0].y, 100.0f + 14.849f, 1e-3f);
    EXPECT_NEAR(one.points[79].x, 100.0f + 14.849f, 1e-3f);
    EXPECT_NEAR(one.points[79].y, 100.0f + 14.849f, 1e-3f);
    const Point top = on_circle(c, 21.0f, arc_angle(0.5f));
    EXPECT_NEAR(top.x, 100.0f, 1e-4f);
    EXPECT_NEAR(top.y, 79.0f, 1e-4f);
}
