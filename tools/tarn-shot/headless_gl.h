#pragma once
// An OpenGL 3.3 core context with no window and no X server: Mesa's EGL on
// its surfaceless platform, drawing into a framebuffer object of a given
// pixel size. For tools, tests and benchmarks; one per thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarn::shot {

class HeadlessGl {
public:
    // Null, with error set, when EGL or the context cannot be had.
    static std::unique_ptr<HeadlessGl> create(uint32_t width_px, uint32_t height_px, std::string& error);
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    // RGBA bytes of the framebuffer, top row first.
    std::vector<uint8_t> read_pixels() const;

private:
    HeadlessGl() = default;

    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    uint32_t framebuffer_ = 0, renderbuffer_ = 0;
    uint32_t width_ = 0, height_ = 0;
};

}  // namespace tarn::shot
