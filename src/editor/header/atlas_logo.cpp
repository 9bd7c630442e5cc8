#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "editor/header/logo.h"

namespace tarn::editor {

void AtlasLogo::reserve(ImFontAtlas& atlas, float scale) {
    rect_ = -1;
    pixels_ = decode_logo(scale);
    if (pixels_) rect_ = atlas.AddCustomRectRegular(pixels_->width, pixels_->height);
}

void AtlasLogo::paint(ImFontAtlas& atlas) {
    if (rect_ < 0 || !pixels_) return;
    unsigned char* texels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&texels, &width, &height);
    const ImFontAtlasCustomRect* r = atlas.GetCustomRectByIndex(rect_);
    if (texels == nullptr || r == nullptr || !r->IsPacked() || r->X + r->Width > width || r->Y + r->Height > height) {
        rect_ = -1;
        return;
    }
    const std::size_t row = static_cast<std::size_t>(pixels_->width) * 4;
    for (int y = 0; y < pixels_->height; ++y)
        std::memcpy(texels + (static_cast<std::size_t>(r->Y + y) * width + r->X) * 4,
                    pixels_->rgba.data() + static_cast<std::size_t>(y) * row, row);
    ImVec2 uv0, uv1;
    atlas.CalcCustomRectUV(r, &uv0, &uv1);
    u0_ = uv0.x;
    v0_ = uv0.y;
    u1_ = uv1.x;
    v1_ = uv1.y;
    pixels_.reset();
}

LogoImage AtlasLogo::image(const ImFontAtlas& atlas) const {
    if (rect_ < 0 || pixels_) return {};
    return {atlas.TexID, u0_, v0_, u1_, v1_};
}

}  // namespace tarn::editor
