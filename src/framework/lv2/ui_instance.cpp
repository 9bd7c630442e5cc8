#include "framework/lv2/ui_instance.h"

#include <cstring>

#include "framework/lv2/control_values.h"
#include "framework/lv2/identity.h"
#include "framework/lv2/instance.h"
#include "framework/lv2/live_instances.h"
#include "framework/lv2/ui_features.h"
#include "framework/params/param_set.h"
#include "framework/plugin_instance.h"

namespace tarn::fw::lv2 {
namespace {

// Hosts call idle at their own rate; frames are drawn at up to about 60 per
// second whatever it is.
constexpr auto frame_period = std::chrono::milliseconds(15);

bool is_our_plugin(const PluginDescription& description, const char* plugin_uri) {
    const Identity* lv2 = description.identity.lv2;
    if (lv2 == nullptr || plugin_uri == nullptr) return false;
    for (const char* uri : lv2->uris)
        if (std::strcmp(uri, plugin_uri) == 0) return true;
    return false;
}

// The host's instance when it is one of ours and can carry one more editor
// window; anything else a host hands in as instance access is not touched.
PluginInstance* usable_instance(LV2_Handle handle) {
    Lv2Instance* instance = live_instance(handle);
    if (instance == nullptr) return nullptr;
    PluginInstance& plugin = instance->plugin();
    EditorWindowState* window = plugin.editor_window();
    if (window == nullptr || window->open.load(std::memory_order_acquire)) return nullptr;
    return &plugin;
}

}  // namespace

std::unique_ptr<Lv2Ui> Lv2Ui::create(const PluginDescription& description, const char* plugin_uri,
                                     LV2UI_Write_Function write, LV2UI_Controller controller,
                                     const LV2_Feature* const* features, std::string* error) {
    if (!is_our_plugin(description, plugin_uri)) {
        *error = "the UI is for another plug-in";
        return nullptr;
    }
    const UiFeatures found = find_ui_features(features);
    if (found.parent == 0) {
        *error = "the host gave no parent window";
        return nullptr;
    }
    std::unique_ptr<PluginInstance> own;
    PluginInstance* plugin = usable_instance(found.instance);
    if (plugin == nullptr) {
        own = description.create();
        plugin = own.get();
    }
    if (plugin->editor_window() == nullptr) {
        *error = "the plug-in has no editor";
        return nullptr;
    }
    std::unique_ptr<Lv2Ui> ui(new Lv2Ui(*plugin, std::move(own), write, controller, found.resize, found.touch));
    if (found.scale > 0.0f) ui->editor_.set_scale(found.scale);
    if (!ui->editor_.open(found.parent, error)) return nullptr;
    ui->tell_host_size();
    return ui;
}

Lv2Ui::Lv2Ui(PluginInstance& shared, std::unique_ptr<PluginInstance> own, LV2UI_Write_Function write,
             LV2UI_Controller controller, const LV2UI_Resize* host_resize, const LV2UI_Touch* touch)
    : own_(std::move(own)),
      plugin_(shared),
      gestures_(plugin_.params(), write, controller, touch),
      editor_(plugin_, *plugin_.editor_window()),
      host_resize_(host_resize) {
    // Before the window opens: its content takes the sink when it is made.
    plugin_.set_gesture_sink(&gestures_);
}

Lv2Ui::~Lv2Ui() {
    editor_.close();
    plugin_.set_gesture_sink(nullptr);
}

int Lv2Ui::idle() {
    const PixelSize before = editor_.size();
    const auto now = std::chrono::steady_clock::now();
    if (now - last_frame_ < frame_period) {
        editor_.on_fd();
    } else {
        last_frame_ = now;
        editor_.on_timer();
    }
    // A host that sized our window directly hears the size it now has (its
    // size raised to our minimum, say).
    if (editor_.size() != before) tell_host_size();
    return 0;
}

void Lv2Ui::port_event(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    // Sharing the instance, its run() applies the host's port values to the
    // very parameters the editor reads: one writer, as for host automation.
    if (own_ == nullptr || format != 0 || size != sizeof(float) || buffer == nullptr) return;
    const auto params = plugin_.params().all();
    if (port >= params.size()) return;
    float value = 0.0f;
    std::memcpy(&value, buffer, sizeof value);
    const std::optional<float> n = normalized_of_port(*params[port], value);
    if (n && *n != params[port]->normalized()) params[port]->set_normalized(*n);
}

int Lv2Ui::resize(int width, int height) {
    if (width <= 0 || height <= 0) return 1;
    const PixelSize asked{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    editor_.set_size(editor_.adjust(asked));
    if (editor_.size() != asked) tell_host_size();
    return 0;
}

void Lv2Ui::tell_host_size() {
    if (host_resize_ == nullptr) return;
    const PixelSize px = editor_.size();
    host_resize_->ui_resize(host_resize_->handle, static_cast<int>(px.width), static_cast<int>(px.height));
}

}  // namespace tarn::fw::lv2
