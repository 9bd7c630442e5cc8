#pragma once
// One editor as a protocol layer hosts it: the window record's size and scale
// in pixels, and at most one window at a time inside a host's window, with
// the content the plug-in makes for it. The CLAP gui extension and the VST3
// view are thin layers over this.
//
// All calls: [main-thread].

#include <memory>
#include <string>

#include "framework/editor/editor_size.h"

namespace tarn::fw {

class EditorContent;
class PluginInstance;
class X11Window;
struct EditorEvent;

class EmbeddedEditor {
public:
    // The plug-in and its window record outlive this object.
    EmbeddedEditor(PluginInstance& plugin, EditorWindowState& window);
    ~EmbeddedEditor();  // closes a window that is still open
    EmbeddedEditor(const EmbeddedEditor&) = delete;
    EmbeddedEditor& operator=(const EmbeddedEditor&) = delete;

    // Pixels: the logical size times the scale.
    PixelSize size() const { return pixel_size(window_); }
    PixelSize adjust(PixelSize wanted) const { return adjusted_size(window_, wanted); }
    // Takes the adjusted size; an open window follows and draws at once.
    void set_size(PixelSize size);
    // False for an unusable scale. An open window redraws at the new scale.
    bool set_scale(double scale);

    // Opens the window inside parent (an X window id) and sets the record's
    // open flag; false with a reason when no window could be made.
    bool open(unsigned long parent, std::string* error);
    // Closes the window (if any) and clears the open flag.
    void close();
    bool is_open() const { return x_window_ != nullptr; }
    void set_visible(bool visible);

    // The X connection's descriptor while open, else -1.
    int fd() const;
    // Our window's id while open, else 0.
    unsigned long window_id() const;
    // Frame tick: handles waiting events, then draws one frame while visible.
    // A size the host gave our window directly becomes the record's (raised
    // to the minimum), as if it had come through set_size.
    void on_timer();
    // The connection is readable: handles waiting events, as on_timer does.
    void on_fd();
    // A key the host forwards; true when the content holds the keyboard.
    bool key(const EditorEvent& e);

private:
    void pump();
    void publish_size_hints();

    PluginInstance& plugin_;
    EditorWindowState& window_;
    std::unique_ptr<EditorContent> content_;  // lives while x_window_ does
    std::unique_ptr<X11Window> x_window_;     // destroyed before content_
    bool visible_ = true;
};

}  // namespace tarn::fw
