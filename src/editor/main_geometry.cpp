#include "editor/main_geometry.h"

namespace tarn::editor {

MainGeometry main_geometry(Rect w) {
    constexpr float margin = 16.0f;  // outer margin left and right
    constexpr float gap = 12.0f;     // between neighbouring panels
    MainGeometry g;
    g.header_centre = w.top + 34.0f;
    g.strip = {w.left + margin, w.top + 66.0f, w.right - margin, w.top + 118.0f};
    g.views = {w.left + margin, w.top + 130.0f, w.right - margin, w.bottom - 290.0f};
    // The width the three panels share: the inner width less two gaps.
    const float shared = w.right - w.left - 56.0f;
    const float top = w.bottom - 278.0f, bottom = w.bottom - 16.0f;
    g.level_panel = {w.left + margin, top, w.left + margin + 0.335f * shared, bottom};
    const float envelope_left = g.level_panel.right + gap;
    g.envelope_panel = {envelope_left, top, envelope_left + 0.33f * shared, bottom};
    g.stage_panel = {g.envelope_panel.right + gap, top, w.right - margin, bottom};
    return g;
}

}  // namespace tarn::editor
