// IEditController: the parameters as hosts see them, and the host's handler.
//
// Threads: every call here is [main-thread]. setParamNormalized writes the same
// parameters that the audio thread's parameter changes and the editor's
// gestures write; each write replaces a parameter's value whole, so the last
// one wins in every view (host, engine, saved state).
#include <cstring>

#include "framework/editor/editor_support.h"
#include "framework/params/param_set.h"
#include "framework/vst3/plugin.h"
#include "framework/vst3/strings.h"
#include "framework/vst3/view.h"

namespace tarn::fw::vst3 {

// The component's state is this object's own: there is nothing to follow.
tresult Plugin::set_component_state(IBStream* stream) {
    (void)stream;
    return kResultOk;
}

// The controller keeps no state of its own; the component's state is all.
tresult Plugin::set_controller_state(IBStream* stream) {
    (void)stream;
    return kResultOk;
}

tresult Plugin::get_controller_state(IBStream* stream) {
    (void)stream;
    return kResultOk;
}

int32_t Plugin::get_parameter_count() { return static_cast<int32_t>(plugin_->params().count()); }

tresult Plugin::get_parameter_info(int32_t index, ParameterInfo* info) {
    const auto all = plugin_->params().all();
    if (info == nullptr || index < 0 || static_cast<std::size_t>(index) >= all.size())
        return kInvalidArgument;
    const Param& p = *all[static_cast<std::size_t>(index)];
    std::memset(info, 0, sizeof *info);
    info->id = p.hash_id();
    copy_utf16(info->title, p.name());
    copy_utf16(info->short_title, p.name());
    copy_utf16(info->units, p.unit());
    info->step_count = p.step_count();
    info->default_normalized_value = p.default_normalized();
    info->unit_id = kRootUnitId;
    info->flags = kCanAutomate | (p.is_bypass() ? kIsBypass : 0);
    return kResultOk;
}

// The text alone: VST3 hosts show the units field beside it.
tresult Plugin::get_param_string_by_value(ParamID id, ParamValue normalized, char16_t* string128) {
    const Param* p = plugin_->params().find_by_hash(id);
    if (p == nullptr || string128 == nullptr) return kInvalidArgument;
    try {
        copy_utf16(string128, 128, p->text(static_cast<float>(normalized), false));
    } catch (...) {
        return kOutOfMemory;
    }
    return kResultOk;
}

tresult Plugin::get_param_value_by_string(ParamID id, char16_t* string, ParamValue* normalized) {
    const Param* p = plugin_->params().find_by_hash(id);
    if (p == nullptr || string == nullptr || normalized == nullptr) return kInvalidArgument;
    try {
        // Typed text is short; a host string without its terminator stops here.
        constexpr std::size_t max_units = 1024;
        const std::optional<float> value = p->parse(utf8_of(string, max_units));
        if (!value) return kResultFalse;
        *normalized = *value;
    } catch (...) {
        return kOutOfMemory;
    }
    return kResultOk;
}

// Unknown ids give the value back unchanged (or 0 for a read): there is no
// error result in these calls.
ParamValue Plugin::normalized_param_to_plain(ParamID id, ParamValue normalized) {
    const Param* p = plugin_->params().find_by_hash(id);
    return p == nullptr ? normalized : p->plain_of(static_cast<float>(normalized));
}

ParamValue Plugin::plain_param_to_normalized(ParamID id, ParamValue plain) {
    const Param* p = plugin_->params().find_by_hash(id);
    return p == nullptr ? plain : p->normalized_of(static_cast<float>(plain));
}

ParamValue Plugin::get_param_normalized(ParamID id) {
    const Param* p = plugin_->params().find_by_hash(id);
    return p == nullptr ? 0.0 : p->normalized();
}

// The host's own change (automation read, a generic editor): no gesture is
// sent back, the host knows. [main-thread]
tresult Plugin::set_param_normalized(ParamID id, ParamValue normalized) {
    Param* p = plugin_->params().find_by_hash(id);
    if (p == nullptr) return kInvalidArgument;
    p->set_normalized(static_cast<float>(normalized));
    return kResultOk;
}

tresult Plugin::set_component_handler(IComponentHandler* handler) {
    if (handler == handler_) return kResultOk;
    if (handler != nullptr) unknown_of(handler).add_ref(handler);
    if (handler_ != nullptr) unknown_of(handler_).release(handler_);
    handler_ = handler;
    return kResultOk;
}

// The one view is the editor, offered where this process can show one.
IPlugView* Plugin::create_view(FIDString name) {
    if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
    EditorWindowState* window = plugin_->editor_window();
    if (window == nullptr || !editor_supported()) return nullptr;
    try {
        return PlugView::create(*this, *plugin_, *window);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace tarn::fw::vst3
