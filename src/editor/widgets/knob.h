#pragma once
// The knob: a column 74 wide of the parameter's name, a dial and a read-out
// that opens a value-entry field. Dragging the dial up raises the value
// (200 points cover the range, 1250 with Shift); a double click sets the
// default; the wheel does nothing. [main-thread], inside a toolkit window.

#include <optional>
#include <span>
#include <string_view>

#include "editor/geometry.h"
#include "editor/theme/color.h"
#include "editor/widgets/control_context.h"

namespace tarn::editor {

struct KnobSetup {
    fw::Param* param = nullptr;
    bool enabled = true;
    Color color;
    std::optional<float> display;  // a plain value shown instead of the parameter's own
    std::string_view hover;
};

// What the pointer did to an area this frame.
struct Response {
    bool hovered = false;
    bool active = false;  // held down (dragged)
};

inline constexpr float KNOB_WIDTH = 74.0f;

// One knob column at the toolkit's cursor; returns the dial's response.
Response knob(ControlContext& context, const KnobSetup& setup);

// The knobs left to right from the area's top-left corner, 8 apart.
void knob_row(Rect area, ControlContext& context, std::span<const KnobSetup> knobs);

}  // namespace tarn::editor
