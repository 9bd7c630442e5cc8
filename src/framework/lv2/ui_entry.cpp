#include "framework/lv2/ui_entry.h"

#include <cstring>
#include <optional>
#include <string>

#include "framework/editor/editor_support.h"
#include "framework/log.h"
#include "framework/lv2/identity.h"
#include "framework/lv2/ui_instance.h"
#include "framework/plugin_instance.h"

namespace tarn::fw::lv2 {
namespace {

// Host calls are C calls: no exception may cross them.
template <class R, class F> R or_failed(R failed, F&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

Lv2Ui* from(LV2UI_Handle handle) { return static_cast<Lv2Ui*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* plugin_uri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    return or_failed<LV2UI_Handle>(nullptr, [&]() -> LV2UI_Handle {
        std::string error = "no display or GLX for the editor";
        std::unique_ptr<Lv2Ui> ui;
        if (editor_supported())
            ui = Lv2Ui::create(plugin_description(), plugin_uri, write, controller, features, &error);
        if (!ui) {
            log::error("LV2 UI: no editor: " + error);
            return nullptr;
        }
        if (widget != nullptr) *widget = reinterpret_cast<LV2UI_Widget>(ui->window_id());
        return ui.release();
    });
}

void cleanup(LV2UI_Handle h) { delete from(h); }

void port_event(LV2UI_Handle h, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (h != nullptr) or_failed(false, [&] { return from(h)->port_event(port, size, format, buffer), true; });
}

int idle(LV2UI_Handle h) {
    return h == nullptr ? 1 : or_failed(0, [h] { return from(h)->idle(); });
}

int resize(LV2UI_Feature_Handle h, int width, int height) {
    return h == nullptr ? 1 : or_failed(1, [&] { return from(h)->resize(width, height); });
}

constexpr LV2UI_Idle_Interface idle_interface{&idle};
// As an interface of the UI, the host passes the UI's handle to ui_resize.
constexpr LV2UI_Resize resize_interface{nullptr, &resize};

const void* extension_data(const char* uri) {
    if (uri == nullptr) return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idle_interface;
    if (std::strcmp(uri, LV2_UI__resize) == 0) return &resize_interface;
    return nullptr;
}

const std::optional<LV2UI_Descriptor>& the_descriptor() {
    static const std::optional<LV2UI_Descriptor> d = []() -> std::optional<LV2UI_Descriptor> {
        const Identity* lv2 = plugin_description().identity.lv2;
        if (lv2 == nullptr || lv2->ui_uri == nullptr || *lv2->ui_uri == '\0') return std::nullopt;
        return LV2UI_Descriptor{lv2->ui_uri, &instantiate, &cleanup, &port_event, &extension_data};
    }();
    return d;
}

}  // namespace

const LV2UI_Descriptor* ui_descriptor(uint32_t index) {
    return or_failed<const LV2UI_Descriptor*>(nullptr, [index]() -> const LV2UI_Descriptor* {
        const auto& d = the_descriptor();
        return index == 0 && d ? &*d : nullptr;
    });
}

}  // namespace tarn::fw::lv2
