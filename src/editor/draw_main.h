#pragma once
// The content of one editor frame inside the full-window panel. For now the
// frames of the three control panels, each at its place in the main layout.
// The sample rate is the one the processor published beside the meter feed.

#include "editor/geometry.h"

namespace tarn::editor {

struct EditorState;

void draw_main(Rect window, EditorState& state, float sample_rate);

}  // namespace tarn::editor
