// IComponent: buses, activation and the saved state.
#include <cstring>

#include "framework/log.h"
#include "framework/params/param_set.h"
#include "framework/state/framing.h"
#include "framework/vst3/plugin.h"
#include "framework/vst3/speakers.h"
#include "framework/vst3/stream_glue.h"
#include "framework/vst3/strings.h"

namespace tarn::fw::vst3 {

// There is no separate controller class: hosts then ask the component for
// IEditController.
tresult Plugin::get_controller_class_id(uint8_t* class_id) {
    (void)class_id;
    return kNotImplemented;
}

tresult Plugin::set_io_mode(int32_t mode) {
    (void)mode;
    return kNotImplemented;
}

int32_t Plugin::get_bus_count(int32_t media_type, int32_t direction) {
    const bool audio = media_type == kAudio && (direction == kInput || direction == kOutput);
    return audio ? 1 : 0;  // one main audio bus each way; no event buses
}

tresult Plugin::get_bus_info(int32_t media_type, int32_t direction, int32_t index, BusInfo* info) {
    if (info == nullptr || get_bus_count(media_type, direction) <= index || index < 0)
        return kInvalidArgument;
    const PluginIdentity& id = description_.identity;
    std::memset(info, 0, sizeof *info);
    info->media_type = kAudio;
    info->direction = direction;
    info->channel_count = static_cast<int32_t>(channels());
    copy_utf16(info->name, direction == kInput ? id.input_port_name : id.output_port_name);
    info->bus_type = kMain;
    info->flags = kDefaultActive;
    return kResultOk;
}

tresult Plugin::get_routing_info(RoutingInfo* in, RoutingInfo* out) {
    (void)in;
    (void)out;
    return kNotImplemented;
}

tresult Plugin::activate_bus(int32_t media_type, int32_t direction, int32_t index, TBool state) {
    (void)state;  // the main buses are always used
    return get_bus_count(media_type, direction) > index && index >= 0 ? kResultOk : kInvalidArgument;
}

tresult Plugin::set_active(TBool state) {
    check_.report_pending();
    const bool on = state != 0;
    if (on == active_.load()) return kResultOk;
    // Hosts stop processing before deactivating; one that does not gets it
    // stopped here, as no process call may follow a deactivation anyway.
    if (!on && processing_.exchange(false)) check_.on_main_thread("setActive(false) while processing");
    try {
        if (on)
            plugin_->activate(setup_.sample_rate, channels());
        else
            plugin_->deactivate();
    } catch (...) {
        return kOutOfMemory;  // activation only allocates
    }
    active_.store(on);
    return kResultOk;
}

tresult Plugin::get_state(IBStream* stream) {
    if (stream == nullptr) return kInvalidArgument;
    try {
        const bool ok = state::save_vst3(plugin_->params(), description_.identity.version,
                                         stream_glue(stream));
        return ok ? kResultOk : kResultFalse;
    } catch (...) {
        return kOutOfMemory;
    }
}

tresult Plugin::set_state(IBStream* stream) {
    if (stream == nullptr) return kInvalidArgument;
    try {
        const bool ok = state::load_vst3(plugin_->params(), stream_glue(stream),
                                         [this] { plugin_->state_loaded(); });
        return ok ? kResultOk : kResultFalse;
    } catch (...) {
        return kOutOfMemory;
    }
}

uint32_t Plugin::channels() const { return channels_of(arrangement_); }

}  // namespace tarn::fw::vst3
