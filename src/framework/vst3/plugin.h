#pragma once
// One VST3 plug-in instance: a single object that is at once the component,
// the audio processor and the edit controller, so hosts use the component
// itself as its controller. It carries a protocol-neutral PluginInstance and
// turns the editor's gestures into edits on the host's component handler.
//
// Threads, as VST3 hosts call: everything on the main thread except
// set_processing and process (audio thread). Activation never overlaps
// processing by the protocol's rules; calls that break them are refused.

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/gesture.h"
#include "framework/host_check.h"
#include "framework/plugin_instance.h"
#include "framework/vst3/abi.h"

namespace tarn::fw::vst3 {

// Creates an instance and writes a reference to its interface iid into *obj.
tresult create_plugin(const PluginDescription& description, TuidPtr iid, void** obj);

class Plugin final : public GestureSink {
public:
    explicit Plugin(const PluginDescription& description);
    ~Plugin() override;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // The object behind any of its interface pointers.
    static Plugin& of(void* itf);

    // --- FUnknown (shared by all three interfaces) [thread-safe]
    tresult query_interface(TuidPtr iid, void** obj);
    uint32_t add_ref();
    uint32_t release();

    // --- IPluginBase [main-thread]
    tresult initialize(FUnknown* context);
    tresult terminate();

    // --- IComponent [main-thread]
    tresult get_controller_class_id(uint8_t* class_id);
    tresult set_io_mode(int32_t mode);
    int32_t get_bus_count(int32_t media_type, int32_t direction);
    tresult get_bus_info(int32_t media_type, int32_t direction, int32_t index, BusInfo* info);
    tresult get_routing_info(RoutingInfo* in, RoutingInfo* out);
    tresult activate_bus(int32_t media_type, int32_t direction, int32_t index, TBool state);
    tresult set_active(TBool state);
    tresult set_state(IBStream* stream);
    tresult get_state(IBStream* stream);

    // --- IAudioProcessor
    tresult set_bus_arrangements(SpeakerArrangement* inputs, int32_t num_ins,
                                 SpeakerArrangement* outputs, int32_t num_outs);
    tresult get_bus_arrangement(int32_t direction, int32_t index, SpeakerArrangement* arr);
    tresult can_process_sample_size(int32_t symbolic_sample_size);
    uint32_t get_latency_samples() { return 0; }  // no look-ahead, ever
    uint32_t get_tail_samples() { return kNoTail; }
    tresult setup_processing(ProcessSetup* setup);
    tresult set_processing(TBool state);  // [audio-thread or main-thread & active]
    tresult process(ProcessData* data);   // [audio-thread & active]

    // --- IEditController [main-thread]
    tresult set_component_state(IBStream* stream);
    tresult set_controller_state(IBStream* stream);
    tresult get_controller_state(IBStream* stream);
    int32_t get_parameter_count();
    tresult get_parameter_info(int32_t index, ParameterInfo* info);
    tresult get_param_string_by_value(ParamID id, ParamValue normalized, char16_t* string128);
    tresult get_param_value_by_string(ParamID id, char16_t* string, ParamValue* normalized);
    ParamValue normalized_param_to_plain(ParamID id, ParamValue normalized);
    ParamValue plain_param_to_normalized(ParamID id, ParamValue plain);
    ParamValue get_param_normalized(ParamID id);
    tresult set_param_normalized(ParamID id, ParamValue normalized);
    tresult set_component_handler(IComponentHandler* handler);
    IPlugView* create_view(FIDString name);

    // --- GestureSink: the editor's changes reach the host as edits. [main-thread]
    void begin_gesture(Param& p) override;
    void perform(Param& p, float normalized) override;
    void end_gesture(Param& p) override;

    IComponent* component() { return reinterpret_cast<IComponent*>(&component_); }
    IAudioProcessor* processor() { return reinterpret_cast<IAudioProcessor*>(&processor_); }
    IEditController* controller() { return reinterpret_cast<IEditController*>(&controller_); }

private:
    // What a host holds: the table pointer first, then the way back here.
    struct Slot {
        const void* vtbl;
        Plugin* owner;
    };

    uint32_t channels() const;  // of the arrangement in force
    // Applies the last point of every parameter queue of the block. [audio-thread]
    void apply_parameter_changes(IParameterChanges* changes);

    Slot component_;
    Slot processor_;
    Slot controller_;
    std::atomic<uint32_t> refs_{1};
    const PluginDescription& description_;
    std::unique_ptr<PluginInstance> plugin_;
    IComponentHandler* handler_ = nullptr;    // the host's, referenced; main thread
    SpeakerArrangement arrangement_;          // both buses; set while inactive
    ProcessSetup setup_{kRealtime, kSample32, 1024, 44100.0};  // until the host sets one up
    std::atomic<bool> active_{false};         // written on the main thread
    std::atomic<bool> processing_{false};
    HostCheck check_{"VST3"};                 // reports calls out of order (debug builds)
};

}  // namespace tarn::fw::vst3
