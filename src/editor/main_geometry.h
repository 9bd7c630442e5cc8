#pragma once
// The rectangles of the main layout, derived from the window's edges so that
// a larger or smaller window stretches the views and the control panels.

#include "editor/geometry.h"

namespace tarn::editor {

struct MainGeometry {
    float header_centre = 0.0f;  // centre line of the header
    Rect logo;                   // 20 tall, as wide as the artwork's aspect gives
    Rect listen_bar;
    Rect stage_bar;
    Rect strip;                  // flow strip band
    Rect views;                  // the views band, margins included
    Rect signal_view;
    Rect transfer_view;          // as tall as the band and at most 360 wide
    Rect meters;                 // 132 wide at the right
    Rect level_panel;
    Rect envelope_panel;
    Rect stage_panel;
};

// The logo artwork's width over its height (1064.95 / 298.65).
inline constexpr float LOGO_ASPECT = 1064.95f / 298.65f;

MainGeometry main_geometry(Rect window);

}  // namespace tarn::editor
