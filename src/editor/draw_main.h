#pragma once
// The content of one editor frame inside the full-window panel: the header,
// the flow strip, the views and the three control panels, each at its place
// in the main layout, with the clicks of the views turned into gestures.
// The sample rate is the one the processor published beside the meter feed.

#include "editor/geometry.h"
#include "editor/header/logo.h"

namespace tarn::editor {

struct EditorState;

// logo: where the logo is in the toolkit's atlas, if there. Needs a stored
// context handle (state.gui_context). [main-thread]
void draw_main(Rect window, EditorState& state, float sample_rate, const LogoImage& logo);

}  // namespace tarn::editor
