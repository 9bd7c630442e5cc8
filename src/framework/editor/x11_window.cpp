#include "framework/editor/x11_window.h"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <algorithm>

#include "framework/editor/glx_context.h"
#include "framework/editor/x11_error_trap.h"
#include "framework/editor/x11_events.h"

namespace tarn::fw {
namespace {

constexpr long event_mask = ExposureMask | PointerMotionMask | ButtonPressMask | ButtonReleaseMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                            FocusChangeMask | StructureNotifyMask;

}  // namespace

std::unique_ptr<X11Window> X11Window::create(unsigned long parent, uint32_t width, uint32_t height,
                                             float scale, EditorContent& content, std::string* error) {
    std::unique_ptr<X11Window> w(new X11Window());
    w->scale_ = scale;
    if (!w->open(parent, width, height, error)) return nullptr;
    bool attached = false;
    {
        XErrorTrap trap(w->display_);
        ScopedGlContext current(w->display_, w->window_, w->context_);
        if (current.ok()) {
            disable_vsync(w->display_, w->window_);
            attached = content.attach(*w, scale);
        }
    }
    if (!attached) {
        *error = "the editor's content could not be attached";
        return nullptr;
    }
    w->content_ = &content;
    w->draw_frame();
    return w;
}

bool X11Window::open(unsigned long parent, uint32_t width, uint32_t height, std::string* error) {
    parent_ = parent;
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        *error = "no X display";
        return false;
    }
    XErrorTrap trap(display_);
    const int screen = DefaultScreen(display_);
    const GlxConfig config = choose_glx_config(display_, screen);
    if (config.visual == nullptr) {
        *error = "no GLX frame-buffer configuration fits";
        return false;
    }
    // The GL visual is not the host's: our own colormap and border pixel, or X refuses
    // the window (BadMatch).
    colormap_ = XCreateColormap(display_, RootWindow(display_, screen), config.visual->visual, AllocNone);
    XSetWindowAttributes attrs{};
    attrs.colormap = colormap_;
    attrs.border_pixel = 0;
    attrs.background_pixmap = None;
    attrs.event_mask = event_mask;
    window_ = XCreateWindow(display_, parent, 0, 0, width_, height_, 0, config.visual->depth, InputOutput,
                            config.visual->visual, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask,
                            &attrs);
    if (trap.failed()) window_ = 0;  // a parent that is no window
    XFree(config.visual);
    if (window_ == 0) {
        *error = "the host's window cannot hold ours";
        return false;
    }
    context_ = create_core_context(display_, config.config);
    if (context_ == nullptr) {
        *error = "no OpenGL 3.2 core context";
        return false;
    }
    XMapWindow(display_, window_);
    return true;
}

X11Window::~X11Window() { close(); }

void X11Window::close() {
    if (display_ == nullptr) return;
    {
        XErrorTrap trap(display_);
        if (content_ != nullptr) {
            // Even without our context: the content frees its toolkit state.
            ScopedGlContext current(display_, drawable(), context_);
            content_->detach();
        }
        if (context_ != nullptr) glXDestroyContext(display_, context_);
        if (window_ != 0 && alive_) XDestroyWindow(display_, window_);
        if (colormap_ != 0) XFreeColormap(display_, colormap_);
        if (hand_ != 0) XFreeCursor(display_, hand_);
    }
    XCloseDisplay(display_);
    display_ = nullptr;
}

int X11Window::fd() const { return ConnectionNumber(display_); }

void X11Window::pump_events() {
    XErrorTrap trap(display_);
    bool exposed = false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == Expose) exposed = true;
        if (event.type == DestroyNotify && event.xdestroywindow.window == window_) alive_ = false;
        if (event.type == FocusOut && event.xfocus.window == window_) focused_ = false;
        // The size the server gave our window, whoever asked; one from before
        // our last resize was processed is out of date.
        if (event.type == ConfigureNotify && event.xconfigure.window == window_ &&
            event.xconfigure.serial >= resize_serial_) {
            width_ = static_cast<uint32_t>(std::max(event.xconfigure.width, 1));
            height_ = static_cast<uint32_t>(std::max(event.xconfigure.height, 1));
        }
        EditorEvent out[2];
        const int n = translate_x_event(event, scale_, out);
        for (int i = 0; i < n; ++i) content_->event(out[i]);
    }
    if (exposed) draw_frame();
}

// Only into a window that is alive and on screen: GL must never draw into a
// window the host destroyed (Mesa's software rasteriser crashes on one), and a
// window the host hid needs no frames.
void X11Window::draw_frame() {
    XErrorTrap trap(display_);
    if (!is_viewable()) return;
    ScopedGlContext current(display_, window_, context_);
    if (!current.ok()) return;
    content_->frame(width_, height_);
    glXSwapBuffers(display_, window_);
}

// The reply carries a BadWindow error (to the caller's trap) as a zero status.
bool X11Window::is_viewable() {
    if (!alive_) return false;
    XWindowAttributes attrs{};
    if (XGetWindowAttributes(display_, window_, &attrs) == 0) alive_ = false;
    return alive_ && attrs.map_state == IsViewable;
}

Window X11Window::drawable() const { return alive_ ? window_ : None; }

void X11Window::resize(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || (width == width_ && height == height_)) return;
    width_ = width;
    height_ = height;
    XErrorTrap trap(display_);
    resize_serial_ = NextRequest(display_);
    XResizeWindow(display_, window_, width, height);
}

void X11Window::set_size_hints(uint32_t min_width, uint32_t min_height) {
    XSizeHints hints{};
    hints.flags = PMinSize | PBaseSize;
    hints.min_width = static_cast<int>(min_width);
    hints.min_height = static_cast<int>(min_height);
    hints.base_width = static_cast<int>(width_);
    hints.base_height = static_cast<int>(height_);
    XErrorTrap trap(display_);
    XSetWMNormalHints(display_, window_, &hints);
}

void X11Window::set_scale(float scale) {
    if (scale == scale_) return;
    scale_ = scale;
    XErrorTrap trap(display_);
    ScopedGlContext current(display_, drawable(), context_);
    content_->set_scale(scale);
}

void X11Window::set_visible(bool visible) {
    XErrorTrap trap(display_);
    if (visible) {
        XMapWindow(display_, window_);
    } else {
        XUnmapWindow(display_, window_);
    }
}

void X11Window::key_event(const EditorEvent& e) { content_->event(e); }

// While typing, every frame confirms that the keys come to us; the first call
// after typing ends hands them back to the host's window, once.
void X11Window::set_keyboard_focus(bool typing) {
    if (typing == focused_) return;
    XErrorTrap trap(display_);
    XSetInputFocus(display_, typing ? window_ : parent_, RevertToParent, CurrentTime);
    focused_ = typing;
}

// Only a change reaches the server.
void X11Window::set_pointing_hand(bool hand) {
    if (hand == hand_shown_ || !alive_) return;
    XErrorTrap trap(display_);
    if (hand) {
        if (hand_ == 0) hand_ = XCreateFontCursor(display_, XC_hand2);
        XDefineCursor(display_, window_, hand_);
    } else {
        XUndefineCursor(display_, window_);
    }
    hand_shown_ = hand;
}

}  // namespace tarn::fw
