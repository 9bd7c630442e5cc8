#pragma once
// A filled band between two edges sampled at increasing x, as one mesh of
// hand-built triangles: the toolkit fills only convex polygons, and a
// waveform's outline is anything but.

#include <cmath>

#include <imgui.h>

#include "editor/theme/color.h"

namespace tarn::editor {

struct BandColumn {
    float x = 0.0f;
    float top = 0.0f;    // y of the upper edge
    float bottom = 0.0f; // y of the lower edge, at or below top
};

// Fills the band through n columns, column(i) for i = 0 .. n - 1 with x
// increasing, into the current window's draw list as one mesh: two vertices
// per device-pixel column, two triangles between neighbours. Columns that
// fall into the same pixel are merged (the highest top, the lowest bottom)
// and each column sits on its pixel's centre, so that every peak reaches a
// pixel centre at full height and the rasteriser gets no sliver triangles.
// Spans where the band has no height get no triangles; fewer than two pixel
// columns enclose nothing and draw nothing.
template <typename Column> void paint_band(int n, Color color, Column&& column) {
    if (n < 2) return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImU32 col = to_imgui(color);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const float framebuffer_scale = ImGui::GetIO().DisplayFramebufferScale.x;
    const float scale = framebuffer_scale > 0.0f ? framebuffer_scale : 1.0f; // pixels per point
    const auto pixel_of = [scale](float x) { return std::floor(x * scale); };
    list.PrimReserve(6 * (n - 1), 2 * n);
    const auto first = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    int written = 0, triangles = 0;
    bool open_last = false; // whether the last column written has any height
    const auto emit = [&](float pixel, const BandColumn& c) {
        const float x = (pixel + 0.5f) / scale;
        list.PrimWriteVtx(ImVec2(x, c.top), uv, col);
        list.PrimWriteVtx(ImVec2(x, c.bottom), uv, col);
        // Two columns without height enclose nothing: no triangles for them.
        const bool open = c.bottom > c.top;
        if (written > 0 && (open || open_last)) {
            const auto top = static_cast<ImDrawIdx>(first + 2 * (written - 1));
            for (const int k : {0, 1, 2, 1, 3, 2})
                list.PrimWriteIdx(static_cast<ImDrawIdx>(top + k));
            triangles += 2;
        }
        open_last = open;
        ++written;
    };
    BandColumn merged = column(0);
    float pixel = pixel_of(merged.x);
    for (int i = 1; i < n; ++i) {
        const BandColumn c = column(i);
        if (pixel_of(c.x) == pixel) {
            merged.top = std::fmin(merged.top, c.top);
            merged.bottom = std::fmax(merged.bottom, c.bottom);
            continue;
        }
        emit(pixel, merged);
        merged = c;
        pixel = pixel_of(c.x);
    }
    emit(pixel, merged);
    list.PrimUnreserve(6 * (n - 1) - 3 * triangles, 2 * (n - written));
}

} // namespace tarn::editor
