#include "framework/editor/image_texture.h"

#include <imgui.h>
#include <imgui_impl_opengl3_loader.h>

#include <vector>

#include "framework/editor/premultiplied.h"

namespace tarn::fw {
namespace {

constexpr GLenum wrap_s = 0x2802, wrap_t = 0x2803, clamp_to_edge = 0x812F, mag_filter = 0x2800;
constexpr GLenum unpack_alignment = 0x0CF5;

}  // namespace

ImageTexture::ImageTexture(std::span<const std::uint8_t> rgba, int width, int height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (width <= 0 || height <= 0 || rgba.size() < bytes) return;
    std::vector<std::uint8_t> premultiplied(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(bytes));
    premultiply_pixels(premultiplied);
    GLint bound = 0, row_length = 0, alignment = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    glGetIntegerv(unpack_alignment, &alignment);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, mag_filter, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, wrap_s, clamp_to_edge);
    glTexParameteri(GL_TEXTURE_2D, wrap_t, clamp_to_edge);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(unpack_alignment, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
    glPixelStorei(unpack_alignment, alignment);
    name_ = name;
    width_ = width;
    height_ = height;
}

ImageTexture& ImageTexture::operator=(ImageTexture&& other) noexcept {
    if (this != &other) {
        release();
        name_ = other.name_;
        width_ = other.width_;
        height_ = other.height_;
        other.name_ = 0;
    }
    return *this;
}

void ImageTexture::release() {
    if (name_ == 0) return;
    const GLuint name = name_;
    glDeleteTextures(1, &name);
    name_ = 0;
}

}  // namespace tarn::fw
