#include "framework/editor/embedded_editor.h"

#include "framework/editor/x11_window.h"
#include "framework/plugin_instance.h"

namespace tarn::fw {

EmbeddedEditor::EmbeddedEditor(PluginInstance& plugin, EditorWindowState& window)
    : plugin_(plugin), window_(window) {}

EmbeddedEditor::~EmbeddedEditor() { close(); }

void EmbeddedEditor::set_size(PixelSize size) {
    set_pixel_size(window_, size);
    if (x_window_) {
        const PixelSize px = pixel_size(window_);
        x_window_->resize(px.width, px.height);
        publish_size_hints();
        x_window_->draw_frame();
    }
}

bool EmbeddedEditor::set_scale(double scale) {
    if (!is_usable_scale(scale)) return false;
    window_.scale = static_cast<float>(scale);
    if (x_window_) {
        const PixelSize px = pixel_size(window_);
        x_window_->resize(px.width, px.height);
        x_window_->set_scale(window_.scale);
        publish_size_hints();
        x_window_->draw_frame();
    }
    return true;
}

bool EmbeddedEditor::open(unsigned long parent, std::string* error) {
    close();
    content_ = plugin_.create_editor_content();
    if (!content_) {
        *error = "the plug-in made no editor content";
        return false;
    }
    const PixelSize px = pixel_size(window_);
    x_window_ = X11Window::create(parent, px.width, px.height, window_.scale, *content_, error);
    if (!x_window_) {
        content_.reset();
        return false;
    }
    if (!visible_) x_window_->set_visible(false);
    publish_size_hints();
    window_.open.store(true, std::memory_order_release);
    return true;
}

void EmbeddedEditor::close() {
    if (!x_window_) return;
    x_window_.reset();
    content_.reset();
    window_.open.store(false, std::memory_order_release);
}

void EmbeddedEditor::set_visible(bool visible) {
    visible_ = visible;
    if (x_window_) x_window_->set_visible(visible);
}

int EmbeddedEditor::fd() const { return x_window_ ? x_window_->fd() : -1; }

unsigned long EmbeddedEditor::window_id() const { return x_window_ ? x_window_->window_id() : 0; }

void EmbeddedEditor::on_timer() {
    if (!x_window_) return;
    pump();
    if (visible_) x_window_->draw_frame();
}

void EmbeddedEditor::on_fd() {
    if (x_window_) pump();
}

void EmbeddedEditor::pump() {
    x_window_->pump_events();
    const PixelSize now{x_window_->width(), x_window_->height()};
    if (now != pixel_size(window_)) set_size(adjust(now));
}

void EmbeddedEditor::publish_size_hints() {
    const PixelSize min = adjust({1, 1});
    x_window_->set_size_hints(min.width, min.height);
}

bool EmbeddedEditor::key(const EditorEvent& e) {
    if (!x_window_) return false;
    x_window_->key_event(e);
    return x_window_->has_keyboard_focus();
}

}  // namespace tarn::fw
