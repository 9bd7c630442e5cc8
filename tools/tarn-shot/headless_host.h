#pragma once
// What a window and a host give an editor drawn with neither (tarn-shot, its
// tests, the editor benchmarks): no keyboard focus to take, and gestures that
// reach no host.

#include "framework/editor/editor_content.h"
#include "framework/gesture.h"

namespace tarn::shot {

class NoFocus final : public fw::EditorWindowHost {
public:
    void set_keyboard_focus(bool) override {}
};

class NoGestures final : public fw::GestureSink {
public:
    void begin_gesture(fw::Param&) override {}
    void perform(fw::Param&, float) override {}
    void end_gesture(fw::Param&) override {}
};

}  // namespace tarn::shot
