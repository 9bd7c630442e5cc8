#pragma once
// The frame of a section of the main layout and of a view.

#include <string_view>

#include "editor/geometry.h"
#include "editor/theme/color.h"

namespace tarn::editor {

// Body in COLOR_WINDOW with a 1-point COLOR_GRID border (corner radius 10),
// a dot in `color` and the title in semibold 12.5; returns the content
// rectangle (12 in at the sides, 32 below the top, 10 above the bottom).
Rect draw_panel(Rect rect, std::string_view title, Color color);

// The content rectangle draw_panel returns for rect.
Rect panel_content(Rect rect);

}  // namespace tarn::editor
