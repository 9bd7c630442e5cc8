#pragma once
// An on/off switch, 34 x 18: a click flips it; the thumb slides over 0.2 s.
// [main-thread], inside a toolkit window.

#include <string_view>

#include "editor/theme/color.h"
#include "editor/widgets/control_context.h"
#include "editor/widgets/knob.h"

namespace tarn::fw {
class ToggleParam;
}

namespace tarn::editor {

inline constexpr float SWITCH_WIDTH = 34.0f, SWITCH_HEIGHT = 18.0f;

// At the toolkit's cursor.
Response toggle_switch(ControlContext& context, fw::ToggleParam& p, Color color, std::string_view hover);

// The animated position t in [0, 1] after `dt` seconds, moving from t
// towards `on` at 1 / 0.2 s.
float switch_travel(float t, bool on, float dt);

}  // namespace tarn::editor
