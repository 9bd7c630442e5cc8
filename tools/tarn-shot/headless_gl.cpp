#include "headless_gl.h"

#include <algorithm>

#define EGL_EGLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace tarn::shot {

std::unique_ptr<HeadlessGl> HeadlessGl::create(uint32_t width_px, uint32_t height_px, std::string& error) {
    std::unique_ptr<HeadlessGl> gl(new HeadlessGl);
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error = "no EGL display on the surfaceless platform";
        return nullptr;
    }
    gl->display_ = display;
    const EGLint config_attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(display, config_attributes, &config, 1, &configs) ||
        configs < 1) {
        error = "no EGL configuration for desktop OpenGL";
        return nullptr;
    }
    const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                         EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = "no OpenGL 3.3 core context";
        return nullptr;
    }
    gl->context_ = context;
    gl->width_ = width_px;
    gl->height_ = height_px;
    glGenRenderbuffers(1, &gl->renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, gl->renderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width_px), static_cast<GLsizei>(height_px));
    glGenFramebuffers(1, &gl->framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl->renderbuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "framebuffer of " + std::to_string(width_px) + " x " + std::to_string(height_px) +
                " pixels is not complete";
        return nullptr;
    }
    glViewport(0, 0, static_cast<GLsizei>(width_px), static_cast<GLsizei>(height_px));
    return gl;
}

HeadlessGl::~HeadlessGl() {
    if (context_ != nullptr) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &renderbuffer_);
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // The display stays initialised: EGL gives every caller in the process
    // the same one, and terminating it unloads Mesa's driver, which then
    // loses a few of its allocations (the leak checker sees them).
}

std::vector<uint8_t> HeadlessGl::read_pixels() const {
    const std::size_t row = std::size_t{width_} * 4;
    std::vector<uint8_t> bottom_up(row * height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_RGBA, GL_UNSIGNED_BYTE,
                 bottom_up.data());
    std::vector<uint8_t> top_down(bottom_up.size());
    for (uint32_t y = 0; y < height_; ++y)
        std::copy_n(bottom_up.data() + (height_ - 1 - y) * row, row, top_down.data() + y * row);
    return top_down;
}

}  // namespace tarn::shot
