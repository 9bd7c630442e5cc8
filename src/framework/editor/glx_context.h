#pragma once
// The GLX side of an editor window: a frame-buffer configuration with a
// visual of the screen's depth, and an OpenGL 3.2 core (or later) context.

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace tarn::fw {

struct GlxConfig {
    GLXFBConfig config = nullptr;
    XVisualInfo* visual = nullptr;  // owned; XFree when done
};

// A double-buffered RGBA8 window configuration, or nothing (visual null)
// when the display has no GLX 1.3 or none fits. [main-thread]
GlxConfig choose_glx_config(Display* display, int screen);

// A direct core-profile context of version 3.2 or later for config; null when
// GLX cannot give one. X errors of the attempt are trapped. [main-thread]
GLXContext create_core_context(Display* display, GLXFBConfig config);

// No waiting for the vertical blank: the host's timer paces the frames. Does
// nothing where no swap control exists. Needs drawable current. [main-thread]
void disable_vsync(Display* display, GLXDrawable drawable);

// The GL binding current on this thread, put back by restore().
struct GlBinding {
    Display* display = nullptr;
    GLXDrawable draw = 0;
    GLXDrawable read = 0;
    GLXContext context = nullptr;

    static GlBinding current();
    // Back to this binding; with none, releases `ours` from its context.
    void restore(Display* ours) const;
};

// Our context current on drawable for one scope, the host's binding back
// after. With drawable None a core context is current without one, which is
// enough to free GL objects. Should ours fail to become current, no context
// is current in the scope, so no GL call can reach the host's.
class ScopedGlContext {
public:
    ScopedGlContext(Display* display, GLXDrawable drawable, GLXContext context)
        : display_(display), saved_(GlBinding::current()),
          ok_(glXMakeContextCurrent(display, drawable, drawable, context) == True) {
        if (!ok_) glXMakeContextCurrent(display, None, None, nullptr);
    }
    ~ScopedGlContext() { saved_.restore(display_); }
    // Whether our context is current; GL may be called only then.
    bool ok() const { return ok_; }
    ScopedGlContext(const ScopedGlContext&) = delete;
    ScopedGlContext& operator=(const ScopedGlContext&) = delete;

private:
    Display* display_;
    GlBinding saved_;
    bool ok_;
};

}  // namespace tarn::fw
