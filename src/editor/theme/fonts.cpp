#include "editor/theme/fonts.h"

#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "editor/theme/font_data.h"

namespace tarn::editor {
namespace {

// Latin-1 and each extra symbol as a range of one; zero-terminated, as the
// atlas keeps the pointer.
constexpr auto glyph_ranges = [] {
    struct Ranges {
        ImWchar values[2 + 2 * std::size(EXTRA_SYMBOLS) + 1] = {};
    } r;
    std::size_t i = 0;
    r.values[i++] = 0x0020;
    r.values[i++] = 0x00ff;
    for (const std::uint32_t c : EXTRA_SYMBOLS) {
        r.values[i++] = static_cast<ImWchar>(c);
        r.values[i++] = static_cast<ImWchar>(c);
    }
    return r;
}();

bool add_face(ImFontAtlas& atlas, Family family, float size, float scale) {
    const auto data = family == Family::regular ? inter_regular_ttf() : inter_semibold_ttf();
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // static data, never freed
    // One texel per pixel: no oversampling, glyphs on whole pixels.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    std::snprintf(config.Name, sizeof config.Name, "%s %g", family_key(family), static_cast<double>(size));
    // The atlas only reads the bytes when it does not own them.
    void* bytes = const_cast<unsigned char*>(data.data());
    return atlas.AddFontFromMemoryTTF(bytes, static_cast<int>(data.size()), size * scale, &config,
                                      glyph_ranges.values) != nullptr;
}

// Where add_fonts puts a (family, size) in the atlas: body text first, then
// the other regular sizes, then the semibold ones.
std::size_t font_index(Family family, float size) {
    if (family == Family::regular) {
        if (size == TEXT_BODY.size) return 0;
        std::size_t i = 1;
        for (const float s : REGULAR_SIZES) {
            if (s == size) return i;
            if (s != TEXT_BODY.size) ++i;
        }
        return 0;
    }
    std::size_t i = std::size(REGULAR_SIZES);
    for (const float s : SEMIBOLD_SIZES) {
        if (s == size) return i;
        ++i;
    }
    return 0;
}

// The listed size of a family nearest to `size`.
float nearest_size(Family family, float size) {
    const std::span<const float> sizes =
        family == Family::regular ? std::span<const float>(REGULAR_SIZES) : std::span<const float>(SEMIBOLD_SIZES);
    float best = sizes.front();
    for (const float s : sizes)
        if (std::fabs(s - size) < std::fabs(best - size)) best = s;
    return best;
}

}  // namespace

const char* family_key(Family family) { return family == Family::regular ? "inter" : "inter-semibold"; }

bool add_fonts(ImFontAtlas& atlas, float scale) {
    bool ok = add_face(atlas, TEXT_BODY.family, TEXT_BODY.size, scale);
    for (const float size : REGULAR_SIZES)
        if (size != TEXT_BODY.size) ok = add_face(atlas, Family::regular, size, scale) && ok;
    for (const float size : SEMIBOLD_SIZES) ok = add_face(atlas, Family::semibold, size, scale) && ok;
    return ok;
}

ImFont* find_font(FontStyle style) {
    const auto& fonts = ImGui::GetIO().Fonts->Fonts;
    const std::size_t i = font_index(style.family, nearest_size(style.family, style.size));
    return i < static_cast<std::size_t>(fonts.Size) ? fonts[static_cast<int>(i)] : ImGui::GetFont();
}

}  // namespace tarn::editor
