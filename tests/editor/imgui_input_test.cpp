#include <gtest/gtest.h>

#include <imgui.h>

#include "framework/editor/imgui_input.h"

using tarn::fw::EditorEvent;
using Kind = EditorEvent::Kind;

TEST(ImGuiInput, KeysymsOfTheTextFieldKeys) {
    struct Case {
        uint32_t keysym;
        int key;
    } cases[] = {
        {0xff09, ImGuiKey_Tab},       {0xfe20, ImGuiKey_Tab},      {0xff51, ImGuiKey_LeftArrow},
        {0xff53, ImGuiKey_RightArrow}, {0xff50, ImGuiKey_Home},     {0xff57, ImGuiKey_End},
        {0xffff, ImGuiKey_Delete},    {0xff08, ImGuiKey_Backspace}, {0xff0d, ImGuiKey_Enter},
        {0xff8d, ImGuiKey_KeyPadEnter}, {0xff1b, ImGuiKey_Escape},  {'a', ImGuiKey_A},
        {'A', ImGuiKey_A},            {'z', ImGuiKey_Z},            {'V', ImGuiKey_V},
        {'b', -1},                    {0xffe1, -1},                 {0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(tarn::fw::imgui_key_of(c.keysym), c.key) << std::hex << c.keysym;
}

class ImGuiInputEvents : public ::testing::Test {
protected:
    ImGuiInputEvents() : context_(ImGui::CreateContext()), io_(ImGui::GetIO()) { tarn::fw::map_keys(io_); }
    ~ImGuiInputEvents() override { ImGui::DestroyContext(context_); }
    void feed(EditorEvent e) { tarn::fw::feed_event(io_, e, pending_); }

    ImGuiContext* context_;
    ImGuiIO& io_;
    tarn::fw::PendingReleases pending_;
};

TEST_F(ImGuiInputEvents, AClickWithinOneFrameLastsUntilThatFrameEnds) {
    feed({.kind = Kind::ButtonDown, .x = 10, .y = 20, .button = 0});
    feed({.kind = Kind::ButtonUp, .x = 10, .y = 20, .button = 0});
    EXPECT_TRUE(io_.MouseDown[0]);
    EXPECT_EQ(io_.MousePos.x, 10.0f);
    tarn::fw::apply_releases(io_, pending_);
    EXPECT_FALSE(io_.MouseDown[0]);
    // Held across a frame: the release is immediate.
    feed({.kind = Kind::ButtonDown, .button = 1});
    tarn::fw::apply_releases(io_, pending_);
    EXPECT_TRUE(io_.MouseDown[1]);
    feed({.kind = Kind::ButtonUp, .button = 1});
    EXPECT_FALSE(io_.MouseDown[1]);
    feed({.kind = Kind::ButtonDown, .button = 7});  // no such button: ignored
    feed({.kind = Kind::ButtonDown, .button = -1});
}

TEST_F(ImGuiInputEvents, KeysModifiersWheelLeaveAndText) {
    feed({.kind = Kind::KeyDown, .keysym = 0xff0d, .modifiers = tarn::fw::kModShift});
    feed({.kind = Kind::KeyUp, .keysym = 0xff0d, .modifiers = tarn::fw::kModShift});
    EXPECT_TRUE(io_.KeysDown[ImGuiKey_Enter]);
    EXPECT_TRUE(io_.KeyShift);
    EXPECT_FALSE(io_.KeyCtrl);
    tarn::fw::apply_releases(io_, pending_);
    EXPECT_FALSE(io_.KeysDown[ImGuiKey_Enter]);

    feed({.kind = Kind::Wheel, .wheel_x = 1.0f, .wheel_y = -2.0f});
    EXPECT_EQ(io_.MouseWheel, -2.0f);
    EXPECT_EQ(io_.MouseWheelH, -1.0f);
    feed({.kind = Kind::Leave});
    EXPECT_FALSE(ImGui::IsMousePosValid(&io_.MousePos));

    for (const uint32_t c : {uint32_t{'-'}, 0x221eu, 0x0du, 0x7fu, 0xd800u, 0x110000u, uint32_t{'6'}})
        feed({.kind = Kind::Text, .codepoint = c});
    ASSERT_EQ(io_.InputQueueCharacters.Size, 3);
    EXPECT_EQ(io_.InputQueueCharacters[0], '-');
    EXPECT_EQ(io_.InputQueueCharacters[1], 0x221e);
    EXPECT_EQ(io_.InputQueueCharacters[2], '6');
}
