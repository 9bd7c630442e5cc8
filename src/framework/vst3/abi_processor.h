#pragma once
// The VST3 binary interface: the component (buses, activation, state) and the
// audio processor (arrangements, setup, the process call with its buffers and
// parameter changes).

#include "framework/vst3/abi_base.h"

namespace tarn::fw::vst3 {

// Media types, bus directions and bus types.
inline constexpr int32_t kAudio = 0;
inline constexpr int32_t kEvent = 1;
inline constexpr int32_t kInput = 0;
inline constexpr int32_t kOutput = 1;
inline constexpr int32_t kMain = 0;
inline constexpr int32_t kAux = 1;
inline constexpr uint32_t kDefaultActive = 1 << 0;  // BusInfo::flags

// Component I/O modes (IComponent::set_io_mode).
inline constexpr int32_t kIoSimple = 0;
inline constexpr int32_t kIoAdvanced = 1;
inline constexpr int32_t kIoOfflineProcessing = 2;

struct BusInfo {
    int32_t media_type;
    int32_t direction;
    int32_t channel_count;
    String128 name;
    int32_t bus_type;
    uint32_t flags;
};
static_assert(sizeof(BusInfo) == 276);
static_assert(offsetof(BusInfo, bus_type) == 268);

struct RoutingInfo {
    int32_t media_type;
    int32_t bus_index;
    int32_t channel;
};
static_assert(sizeof(RoutingInfo) == 12);

// [main-thread]
struct IComponentVtbl {
    IPluginBaseVtbl base;
    // Writes the id of a separate controller class, if there is one.
    tresult (*get_controller_class_id)(void* self, uint8_t* class_id);
    tresult (*set_io_mode)(void* self, int32_t mode);
    int32_t (*get_bus_count)(void* self, int32_t media_type, int32_t direction);
    tresult (*get_bus_info)(void* self, int32_t media_type, int32_t direction, int32_t index,
                            BusInfo* info);
    tresult (*get_routing_info)(void* self, RoutingInfo* in, RoutingInfo* out);
    tresult (*activate_bus)(void* self, int32_t media_type, int32_t direction, int32_t index,
                            TBool state);
    tresult (*set_active)(void* self, TBool state);
    tresult (*set_state)(void* self, IBStream* state);
    tresult (*get_state)(void* self, IBStream* state);
};
struct IComponent {
    const IComponentVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
};
static_assert(sizeof(IComponentVtbl) == 14 * sizeof(void*));

// ---------------------------------------------------------------------------
// Speaker arrangements: one bit per speaker.
using SpeakerArrangement = uint64_t;
inline constexpr SpeakerArrangement kSpeakerL = 1 << 0;
inline constexpr SpeakerArrangement kSpeakerR = 1 << 1;
inline constexpr SpeakerArrangement kSpeakerC = 1 << 2;
inline constexpr SpeakerArrangement kSpeakerLfe = 1 << 3;
inline constexpr SpeakerArrangement kSpeakerLs = 1 << 4;
inline constexpr SpeakerArrangement kSpeakerRs = 1 << 5;
inline constexpr SpeakerArrangement kSpeakerM = 1 << 19;
inline constexpr SpeakerArrangement kArrEmpty = 0;
inline constexpr SpeakerArrangement kArrMono = kSpeakerM;
inline constexpr SpeakerArrangement kArrStereo = kSpeakerL | kSpeakerR;
inline constexpr SpeakerArrangement kArr51 =
    kSpeakerL | kSpeakerR | kSpeakerC | kSpeakerLfe | kSpeakerLs | kSpeakerRs;

// Process modes and sample sizes.
inline constexpr int32_t kRealtime = 0;
inline constexpr int32_t kPrefetch = 1;
inline constexpr int32_t kOffline = 2;
inline constexpr int32_t kSample32 = 0;
inline constexpr int32_t kSample64 = 1;

struct ProcessSetup {
    int32_t process_mode;
    int32_t symbolic_sample_size;  // kSample32 or kSample64
    int32_t max_samples_per_block;
    double sample_rate;            // in Hz
};
static_assert(sizeof(ProcessSetup) == 24);
static_assert(offsetof(ProcessSetup, sample_rate) == 16);

struct AudioBusBuffers {
    int32_t num_channels;
    uint64_t silence_flags;  // bit c: channel c is silent
    union {
        float** channel_buffers32;
        double** channel_buffers64;
    };
};
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(offsetof(AudioBusBuffers, channel_buffers32) == 16);

// ---------------------------------------------------------------------------
// Parameter changes of one block: one queue of (sample offset, normalized
// value) points per changed parameter. [audio-thread]
struct IParamValueQueueVtbl {
    FUnknownVtbl unknown;
    uint32_t (*get_parameter_id)(void* self);
    int32_t (*get_point_count)(void* self);
    tresult (*get_point)(void* self, int32_t index, int32_t* sample_offset, double* value);
    tresult (*add_point)(void* self, int32_t sample_offset, double value, int32_t* index);
};
struct IParamValueQueue {
    const IParamValueQueueVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
};
static_assert(sizeof(IParamValueQueueVtbl) == 7 * sizeof(void*));

struct IParameterChangesVtbl {
    FUnknownVtbl unknown;
    int32_t (*get_parameter_count)(void* self);
    IParamValueQueue* (*get_parameter_data)(void* self, int32_t index);  // null if out of range
    IParamValueQueue* (*add_parameter_data)(void* self, const uint32_t* id, int32_t* index);
};
struct IParameterChanges {
    const IParameterChangesVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
};
static_assert(sizeof(IParameterChangesVtbl) == 6 * sizeof(void*));

struct IEventList;      // note events; this framework declares no event bus
struct ProcessContext;  // transport; not read

struct ProcessData {
    int32_t process_mode;
    int32_t symbolic_sample_size;
    int32_t num_samples;  // 0: a parameter flush without audio
    int32_t num_inputs;   // number of AudioBusBuffers in inputs
    int32_t num_outputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* input_parameter_changes;
    IParameterChanges* output_parameter_changes;
    IEventList* input_events;
    IEventList* output_events;
    ProcessContext* process_context;
};
static_assert(sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, inputs) == 24);
static_assert(offsetof(ProcessData, process_context) == 72);

inline constexpr uint32_t kNoTail = 0;

struct IAudioProcessorVtbl {
    FUnknownVtbl unknown;
    // [main-thread & !active]
    tresult (*set_bus_arrangements)(void* self, SpeakerArrangement* inputs, int32_t num_ins,
                                    SpeakerArrangement* outputs, int32_t num_outs);
    tresult (*get_bus_arrangement)(void* self, int32_t direction, int32_t index,
                                   SpeakerArrangement* arr);
    tresult (*can_process_sample_size)(void* self, int32_t symbolic_sample_size);
    uint32_t (*get_latency_samples)(void* self);
    // [main-thread & !active]
    tresult (*setup_processing)(void* self, ProcessSetup* setup);
    // [audio-thread or main-thread & active]
    tresult (*set_processing)(void* self, TBool state);
    // [audio-thread & active & processing]
    tresult (*process)(void* self, ProcessData* data);
    uint32_t (*get_tail_samples)(void* self);
};
struct IAudioProcessor {
    const IAudioProcessorVtbl* vtbl;
    static constexpr Uid iid = Uid::of(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
};
static_assert(sizeof(IAudioProcessorVtbl) == 11 * sizeof(void*));

}  // namespace tarn::fw::vst3
