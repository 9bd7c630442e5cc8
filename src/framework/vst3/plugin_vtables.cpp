#include "framework/vst3/plugin_vtables.h"

#include "framework/vst3/plugin.h"

namespace tarn::fw::vst3 {
namespace {

Plugin& of(void* self) { return Plugin::of(self); }

tresult query_interface(void* s, TuidPtr iid, void** obj) { return of(s).query_interface(iid, obj); }
uint32_t add_ref(void* s) { return of(s).add_ref(); }
uint32_t release(void* s) { return of(s).release(); }
constexpr FUnknownVtbl unknown{query_interface, add_ref, release};

tresult initialize(void* s, FUnknown* context) { return of(s).initialize(context); }
tresult terminate(void* s) { return of(s).terminate(); }
constexpr IPluginBaseVtbl base{unknown, initialize, terminate};

}  // namespace

const IComponentVtbl component_vtbl{
    base,
    [](void* s, uint8_t* cid) { return of(s).get_controller_class_id(cid); },
    [](void* s, int32_t mode) { return of(s).set_io_mode(mode); },
    [](void* s, int32_t type, int32_t dir) { return of(s).get_bus_count(type, dir); },
    [](void* s, int32_t type, int32_t dir, int32_t index, BusInfo* info) {
        return of(s).get_bus_info(type, dir, index, info);
    },
    [](void* s, RoutingInfo* in, RoutingInfo* out) { return of(s).get_routing_info(in, out); },
    [](void* s, int32_t type, int32_t dir, int32_t index, TBool state) {
        return of(s).activate_bus(type, dir, index, state);
    },
    [](void* s, TBool state) { return of(s).set_active(state); },
    [](void* s, IBStream* stream) { return of(s).set_state(stream); },
    [](void* s, IBStream* stream) { return of(s).get_state(stream); },
};

const IAudioProcessorVtbl processor_vtbl{
    unknown,
    [](void* s, SpeakerArrangement* ins, int32_t n_in, SpeakerArrangement* outs, int32_t n_out) {
        return of(s).set_bus_arrangements(ins, n_in, outs, n_out);
    },
    [](void* s, int32_t dir, int32_t index, SpeakerArrangement* arr) {
        return of(s).get_bus_arrangement(dir, index, arr);
    },
    [](void* s, int32_t size) { return of(s).can_process_sample_size(size); },
    [](void* s) { return of(s).get_latency_samples(); },
    [](void* s, ProcessSetup* setup) { return of(s).setup_processing(setup); },
    [](void* s, TBool state) { return of(s).set_processing(state); },
    [](void* s, ProcessData* data) { return of(s).process(data); },
    [](void* s) { return of(s).get_tail_samples(); },
};

const IEditControllerVtbl controller_vtbl{
    base,
    [](void* s, IBStream* stream) { return of(s).set_component_state(stream); },
    [](void* s, IBStream* stream) { return of(s).set_controller_state(stream); },
    [](void* s, IBStream* stream) { return of(s).get_controller_state(stream); },
    [](void* s) { return of(s).get_parameter_count(); },
    [](void* s, int32_t index, ParameterInfo* info) { return of(s).get_parameter_info(index, info); },
    [](void* s, ParamID id, ParamValue v, char16_t* text) {
        return of(s).get_param_string_by_value(id, v, text);
    },
    [](void* s, ParamID id, char16_t* text, ParamValue* v) {
        return of(s).get_param_value_by_string(id, text, v);
    },
    [](void* s, ParamID id, ParamValue v) { return of(s).normalized_param_to_plain(id, v); },
    [](void* s, ParamID id, ParamValue v) { return of(s).plain_param_to_normalized(id, v); },
    [](void* s, ParamID id) { return of(s).get_param_normalized(id); },
    [](void* s, ParamID id, ParamValue v) { return of(s).set_param_normalized(id, v); },
    [](void* s, IComponentHandler* h) { return of(s).set_component_handler(h); },
    [](void* s, FIDString name) { return of(s).create_view(name); },
};

}  // namespace tarn::fw::vst3
