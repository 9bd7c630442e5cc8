#pragma once
// A knob's read-out: its value text, or, once clicked, a value-entry field
// that holds the keyboard until Enter applies the typed text, or Escape or a
// click elsewhere closes it unchanged. [main-thread], inside a knob column.

#include <cstdint>
#include <string_view>

#include "editor/theme/color.h"
#include "editor/widgets/control_context.h"

namespace tarn::editor {

struct KnobSetup;

// v: the normalized value shown; text_color: the knob's text colour.
void readout(ControlContext& context, std::uint32_t knob_id, const KnobSetup& setup, float v, Color text_color);

// The text without blanks at either end.
std::string_view trimmed(std::string_view text);

}  // namespace tarn::editor
