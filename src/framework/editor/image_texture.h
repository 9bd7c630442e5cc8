#pragma once
// An RGBA picture (straight alpha) as a premultiplied GL texture of the
// editor's own GL context, for the toolkit to draw as an image. Create and destroy with that context current,
// after the toolkit's GL backend has loaded its functions. [main-thread]

#include <cstdint>
#include <span>

namespace tarn::fw {

class ImageTexture {
public:
    ImageTexture() = default;
    // 4 bytes per pixel, top row first; an empty or short span gives no texture.
    ImageTexture(std::span<const std::uint8_t> rgba, int width, int height);
    ~ImageTexture() { release(); }
    ImageTexture(const ImageTexture&) = delete;
    ImageTexture& operator=(const ImageTexture&) = delete;
    ImageTexture(ImageTexture&& other) noexcept { *this = static_cast<ImageTexture&&>(other); }
    ImageTexture& operator=(ImageTexture&& other) noexcept;

    // What the toolkit draws (ImTextureID); null when there is no texture.
    void* id() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(name_)); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Deletes the texture; its GL context must be current.
    void release();

private:
    std::uint32_t name_ = 0;  // GL texture name; 0: none
    int width_ = 0, height_ = 0;
};

}  // namespace tarn::fw
