#include "framework/editor/glx_context.h"

#include <cstring>

#include "framework/editor/x11_error_trap.h"

namespace tarn::fw {
namespace {

using CreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMesa = int (*)(unsigned);

constexpr int glx_context_major = 0x2091;          // GLX_CONTEXT_MAJOR_VERSION_ARB
constexpr int glx_context_minor = 0x2092;          // GLX_CONTEXT_MINOR_VERSION_ARB
constexpr int glx_context_profile_mask = 0x9126;   // GLX_CONTEXT_PROFILE_MASK_ARB
constexpr int glx_context_core_profile = 0x0001;   // GLX_CONTEXT_CORE_PROFILE_BIT_ARB
constexpr int glx_context_flags = 0x2094;          // GLX_CONTEXT_FLAGS_ARB
constexpr int glx_forward_compatible = 0x0002;     // GLX_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB

bool has_extension(Display* display, int screen, const char* name) {
    const char* all = glXQueryExtensionsString(display, screen);
    if (all == nullptr) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = all; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool starts = p == all || p[-1] == ' ';
        const bool ends = p[n] == ' ' || p[n] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

template <class F>
F proc(const char* name) {
    return reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace

GlxConfig choose_glx_config(Display* display, int screen) {
    int major = 0, minor = 0;
    if (!glXQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 3))
        return {};
    const int wanted[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                          GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR,
                          GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                          GLX_DOUBLEBUFFER, True, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &count);
    if (configs == nullptr) return {};
    // The screen's own depth, so a host that reads its window back (and X
    // itself) sees our pixels without depth conversion.
    GlxConfig chosen;
    const int depth = DefaultDepth(display, screen);
    for (int i = 0; i < count && chosen.visual == nullptr; ++i) {
        XVisualInfo* v = glXGetVisualFromFBConfig(display, configs[i]);
        if (v != nullptr && v->depth == depth) {
            chosen = {configs[i], v};
        } else if (v != nullptr) {
            XFree(v);
        }
    }
    XFree(configs);
    return chosen;
}

GLXContext create_core_context(Display* display, GLXFBConfig config) {
    const int screen = DefaultScreen(display);
    if (!has_extension(display, screen, "GLX_ARB_create_context_profile")) return nullptr;
    auto create = proc<CreateContextAttribs>("glXCreateContextAttribsARB");
    if (create == nullptr) return nullptr;
    const int attribs[] = {glx_context_major, 3, glx_context_minor, 2,
                           glx_context_profile_mask, glx_context_core_profile,
                           glx_context_flags, glx_forward_compatible, None};
    XErrorTrap trap(display);
    GLXContext context = create(display, config, nullptr, True, attribs);
    if (trap.failed()) {
        if (context != nullptr) glXDestroyContext(display, context);
        return nullptr;
    }
    return context;
}

void disable_vsync(Display* display, GLXDrawable drawable) {
    const int screen = DefaultScreen(display);
    if (has_extension(display, screen, "GLX_EXT_swap_control")) {
        if (auto set = proc<SwapIntervalExt>("glXSwapIntervalEXT")) set(display, drawable, 0);
    } else if (has_extension(display, screen, "GLX_MESA_swap_control")) {
        if (auto set = proc<SwapIntervalMesa>("glXSwapIntervalMESA")) set(0);
    }
}

GlBinding GlBinding::current() {
    return {glXGetCurrentDisplay(), glXGetCurrentDrawable(), glXGetCurrentReadDrawable(),
            glXGetCurrentContext()};
}

void GlBinding::restore(Display* ours) const {
    if (context != nullptr && display != nullptr) {
        glXMakeContextCurrent(display, draw, read, context);
    } else {
        glXMakeContextCurrent(ours, None, None, nullptr);
    }
}

}  // namespace tarn::fw
