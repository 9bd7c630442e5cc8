#include "editor/header/logo.h"

#include <stb/stb_image.h>

#include <iterator>

namespace tarn::editor {
namespace {

const unsigned char logo_20[] = {
#include "logo-20.png.inc"
};
const unsigned char logo_30[] = {
#include "logo-30.png.inc"
};
const unsigned char logo_40[] = {
#include "logo-40.png.inc"
};

struct Raster {
    float height;
    const unsigned char* png;
    std::size_t size;
};
const Raster rasters[] = {{20.0f, logo_20, sizeof logo_20}, {30.0f, logo_30, sizeof logo_30},
                          {40.0f, logo_40, sizeof logo_40}};

}  // namespace

std::optional<LogoPixels> decode_logo(float scale) {
    const Raster* pick = &rasters[std::size(rasters) - 1];
    for (const Raster& r : rasters) {
        if (r.height >= 20.0f * scale - 0.01f) {
            pick = &r;
            break;
        }
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load_from_memory(pick->png, static_cast<int>(pick->size), &width, &height, &channels, 4);
    if (data == nullptr) return std::nullopt;
    LogoPixels logo{std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(width) * height * 4), width, height};
    stbi_image_free(data);
    return logo;
}

}  // namespace tarn::editor
