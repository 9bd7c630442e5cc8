#pragma once
// The rectangles of the main layout, derived from the window's edges so that
// a larger or smaller window stretches the views and the control panels.

#include "editor/geometry.h"

namespace tarn::editor {

struct MainGeometry {
    float header_centre = 0.0f;  // centre line of the header
    Rect strip;                  // flow strip band
    Rect views;                  // the views band, margins included
    Rect level_panel;
    Rect envelope_panel;
    Rect stage_panel;
};

MainGeometry main_geometry(Rect window);

}  // namespace tarn::editor
