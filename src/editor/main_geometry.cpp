#include "editor/main_geometry.h"

#include <algorithm>

namespace tarn::editor {

MainGeometry main_geometry(Rect w) {
    constexpr float margin = 16.0f;  // outer margin left and right
    constexpr float gap = 12.0f;     // between neighbouring panels and views
    MainGeometry g;
    const float cy = w.top + 34.0f;
    g.header_centre = cy;
    g.logo = {w.left + margin, cy - 10.0f, w.left + margin + 20.0f * LOGO_ASPECT, cy + 10.0f};
    g.listen_bar = {w.right - 206.0f, cy - 13.0f, w.right - margin, cy + 13.0f};
    g.stage_bar = {w.right - 522.0f, cy - 13.0f, w.right - 282.0f, cy + 13.0f};
    g.strip = {w.left + margin, w.top + 66.0f, w.right - margin, w.top + 118.0f};
    g.views = {w.left + margin, w.top + 130.0f, w.right - margin, w.bottom - 290.0f};
    const float s = std::min(g.views.height(), 360.0f);
    g.meters = {w.right - 148.0f, g.views.top, w.right - margin, g.views.bottom};
    g.transfer_view = {w.right - 160.0f - s, g.views.top, w.right - 160.0f, g.views.bottom};
    g.signal_view = {g.views.left, g.views.top, g.transfer_view.left - gap, g.views.bottom};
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
