#pragma once
// The content of one editor frame inside the full-window panel. For now the
// frames of the three control panels, each at its place in the main layout.

#include "editor/geometry.h"

namespace tarn {
class TarnParams;
}

namespace tarn::editor {

void draw_main(Rect window, const TarnParams& params);

}  // namespace tarn::editor
