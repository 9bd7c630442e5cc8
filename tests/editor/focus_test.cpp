#include <gtest/gtest.h>

#include <vector>

#include "editor/focus/focus.h"
#include "editor/typing.h"
#include "framework/editor/editor_content.h"
#include "imgui_fixture.h"

using namespace tarn::editor;

namespace {

class RecordingWindow final : public tarn::fw::EditorWindowHost {
public:
    void set_keyboard_focus(bool typing) override { calls.push_back(typing); }
    std::vector<bool> calls;
};

}  // namespace

TEST(Focus, TakenWhileTypingAndGivenBackOnceAfter) {
    RecordingWindow window;
    bool was_typing = false;
    for (const bool typing : {false, false, true, true, false, false, true, false, false})
        was_typing = update_focus(&window, typing, was_typing);
    EXPECT_EQ(window.calls, (std::vector<bool>{true, true, false, true, false}));
    EXPECT_FALSE(was_typing);
}

TEST(Focus, WithoutAWindowNothingHappens) {
    EXPECT_TRUE(update_focus(nullptr, true, false));
    EXPECT_FALSE(update_focus(nullptr, false, true));
}

TEST(TypingFlag, SetDuringAFrameTakenOnceAndFalseWhenMissing) {
    test::ImGuiFrame frame;
    EXPECT_FALSE(take_typing());
    set_typing();
    EXPECT_TRUE(take_typing());
    EXPECT_FALSE(take_typing());
    set_typing();
    frame.next();  // a flag not taken is still there; draw_frame always takes it
    ImGui::BeginChild("inner", ImVec2(50, 50));
    EXPECT_TRUE(take_typing());  // one flag for the whole frame, child areas included
    set_typing();
    ImGui::EndChild();
    EXPECT_TRUE(take_typing());
}
