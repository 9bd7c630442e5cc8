// font-check: run by the build before the plug-in is linked. It builds the
// editor's font atlas at the scales hosts use and fails the build when a face
// cannot be read, is not Inter 3.019, or lacks a glyph the editor's texts use:
// such a font must not reach a window as blank text.

#include <cstdio>
#include <span>
#include <string>

#include <imgui.h>
#include <stb/stb_truetype.h>

#include "editor/theme/font_data.h"
#include "editor/theme/fonts.h"

namespace {

int failures = 0;

void fail(const std::string& message) {
    std::fprintf(stderr, "font-check: %s\n", message.c_str());
    ++failures;
}

// The version string of the name table (platform Windows, English).
std::string version_of(std::span<const unsigned char> ttf) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), 0)) return {};
    int length = 0;
    const char* utf16 = stbtt_GetFontNameString(&info, &length, STBTT_PLATFORM_ID_MICROSOFT,
                                                STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, 5);
    std::string ascii;
    for (int i = 1; utf16 != nullptr && i < length; i += 2) ascii += utf16[i];
    return ascii;
}

void check_face(const char* name, std::span<const unsigned char> ttf) {
    const std::string version = version_of(ttf);
    if (version.rfind("Version 3.019", 0) != 0)
        fail(std::string(name) + ": name table says \"" + version + "\", not Version 3.019");
}

// A texture that every OpenGL 3.3 driver in use accepts (the standard itself
// promises only 1024 a side).
constexpr int max_atlas_side = 4096;

void check_atlas(float scale) {
    ImFontAtlas atlas;
    if (!tarn::editor::add_fonts(atlas, scale) || !atlas.Build()) {
        fail("the atlas cannot be built at scale " + std::to_string(scale));
        return;
    }
    if (atlas.TexWidth > max_atlas_side || atlas.TexHeight > max_atlas_side)
        fail("the atlas at scale " + std::to_string(scale) + " is " + std::to_string(atlas.TexWidth) + " x " +
             std::to_string(atlas.TexHeight) + " pixels");
    std::printf("font-check: atlas %d x %d at scale %g\n", atlas.TexWidth, atlas.TexHeight, static_cast<double>(scale));
    for (const ImFont* font : atlas.Fonts) {
        const auto missing = [&](unsigned c) {
            if (font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr)
                fail(std::string(font->ConfigData->Name) + " has no glyph U+" + std::to_string(c));
        };
        for (unsigned c = 0x21; c <= 0x7e; ++c) missing(c);
        for (unsigned c = 0xa1; c <= 0xff; ++c) missing(c);
        for (const unsigned c : tarn::editor::EXTRA_SYMBOLS) missing(c);
    }
}

}  // namespace

int main() {
    check_face("Inter Regular", tarn::editor::inter_regular_ttf());
    check_face("Inter SemiBold", tarn::editor::inter_semibold_ttf());
    for (const float scale : {1.0f, 1.5f, 2.0f}) check_atlas(scale);
    if (failures == 0) std::printf("font-check: both faces, every glyph, scales 1, 1.5 and 2\n");
    return failures == 0 ? 0 : 1;
}
