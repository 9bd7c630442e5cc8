#include "framework/editor/premultiplied.h"

#include <imgui.h>
#include <imgui_impl_opengl3_loader.h>

namespace tarn::fw {
namespace {

void blend_premultiplied(const ImDrawList*, const ImDrawCmd*) {
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

void premultiply_pixels(std::span<std::uint8_t> rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        for (std::size_t c = i; c < i + 3; ++c)
            rgba[c] = static_cast<std::uint8_t>((rgba[c] * alpha + 127u) / 255u);
    }
}

void premultiply_atlas(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    premultiply_pixels(
        {pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4});
}

void premultiply_draw_data(ImDrawData& data) {
    for (int n = 0; n < data.CmdListsCount; ++n) {
        for (ImDrawVert& v : data.CmdLists[n]->VtxBuffer)
            if ((v.col & IM_COL32_A_MASK) == 0) v.col = 0;
    }
    if (data.CmdListsCount == 0) return;
    ImDrawCmd blend;
    blend.UserCallback = blend_premultiplied;
    data.CmdLists[0]->CmdBuffer.push_front(blend);
}

} // namespace tarn::fw
