#pragma once
// A filled band between two edges sampled at increasing x, as one mesh of
// hand-built triangles: the toolkit fills only convex polygons, and a
// waveform's outline is anything but.

#include <imgui.h>

#include "editor/theme/color.h"

namespace tarn::editor {

struct BandColumn {
    float x = 0.0f;
    float top = 0.0f;     // y of the upper edge
    float bottom = 0.0f;  // y of the lower edge, at or below top
};

// Fills the band through n columns, column(i) for i = 0 .. n - 1, into the
// current window's draw list: two vertices per column, two triangles between
// neighbours. Fewer than two columns enclose nothing and draw nothing.
template <typename Column>
void paint_band(int n, Color color, Column&& column) {
    if (n < 2) return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImU32 col = to_imgui(color);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    list.PrimReserve(6 * (n - 1), 2 * n);
    const auto first = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (int i = 0; i < n; ++i) {
        const BandColumn c = column(i);
        list.PrimWriteVtx(ImVec2(c.x, c.top), uv, col);
        list.PrimWriteVtx(ImVec2(c.x, c.bottom), uv, col);
    }
    for (int i = 0; i + 1 < n; ++i) {
        const auto top = static_cast<ImDrawIdx>(first + 2 * i);
        const auto bottom = static_cast<ImDrawIdx>(top + 1);
        list.PrimWriteIdx(top);
        list.PrimWriteIdx(bottom);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(top + 2));
        list.PrimWriteIdx(bottom);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(top + 3));
        list.PrimWriteIdx(static_cast<ImDrawIdx>(top + 2));
    }
}

}  // namespace tarn::editor
