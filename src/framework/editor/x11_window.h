#pragma once
// An editor window: a child of the host's window, on an X connection of its
// own, with a GLX context in which the content draws. Every call traps the X
// errors of our own requests; the host's GL binding is put back after every
// call that makes ours current.
//
// All calls: [main-thread].

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>

#include "framework/editor/editor_content.h"

namespace tarn::fw {

class X11Window final : public EditorWindowHost {
public:
    // A window of width x height pixels inside parent, with content attached
    // at scale; null with a reason in *error when any step fails (then
    // nothing stays open and the content is not attached).
    static std::unique_ptr<X11Window> create(unsigned long parent, uint32_t width, uint32_t height,
                                             float scale, EditorContent& content, std::string* error);
    // Detaches the content (with our context current), then frees everything.
    ~X11Window() override;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // The connection's descriptor, readable when events wait.
    int fd() const;
    // Hands every waiting X event to the content.
    void pump_events();
    // Draws and shows one whole frame.
    void draw_frame();
    // Neither draws: the caller draws once after all its changes.
    void resize(uint32_t width, uint32_t height);
    // The size X last reported for our window: ours, or one the host gave it
    // directly (as embedding toolkits do), in pixels.
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    // Tells whoever embeds us our smallest size and the present one, through
    // the window's normal size hints.
    void set_size_hints(uint32_t min_width, uint32_t min_height);
    void set_scale(float scale);
    void set_visible(bool visible);
    // Hands a key to the content as if X had sent it.
    void key_event(const EditorEvent& e);

    void set_keyboard_focus(bool typing) override;
    void set_pointing_hand(bool hand) override;
    bool has_keyboard_focus() const { return focused_; }
    unsigned long window_id() const { return window_; }

private:
    X11Window() = default;
    bool open(unsigned long parent, uint32_t width, uint32_t height, std::string* error);
    void close();
    // Alive (not destroyed with the host's window) and mapped with its
    // ancestors. Call inside a trap.
    bool is_viewable();
    // Our window while it is alive, else None.
    Window drawable() const;

    Display* display_ = nullptr;   // ours alone
    unsigned long parent_ = 0;     // the host's window
    Window window_ = 0;
    Colormap colormap_ = 0;
    GLXContext context_ = nullptr;
    EditorContent* content_ = nullptr;  // attached while non-null
    uint32_t width_ = 0, height_ = 0;  // pixels
    unsigned long resize_serial_ = 0;  // request number of our last resize
    float scale_ = 1.0f;
    bool focused_ = false;         // we took the keyboard focus from the host window
    Cursor hand_ = 0;              // the pointing hand, made on first use
    bool hand_shown_ = false;
    bool alive_ = true;            // false once X reported our window gone
};

}  // namespace tarn::fw
