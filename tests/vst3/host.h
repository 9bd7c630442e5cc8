#pragma once
// A small VST3 host for the tests, written against an independent declaration
// of the binary interface (Debian's dpf-source "travesty" headers), never
// against the plug-in's own. It loads any VST3 binary: Tarn's bundle and a
// third-party plug-in go through the same code.

#include <travesty/audio_processor.h>
#include <travesty/base.h>
#include <travesty/bstream.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>
#include <travesty/host.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// Interface pointers as travesty spells them: a pointer to the table pointer.
template <class T> using Ptr = T**;

// FUnknown calls on any interface pointer.
uint32_t ref(void* obj);
uint32_t unref(void* obj);  // the count after the release
// The IPluginBase part of a component's or controller's table.
v3_plugin_base* plugin_base(void* obj);
template <class T>
Ptr<T> query(void* obj, const v3_tuid iid) {
    void* out = nullptr;
    auto** unknown = static_cast<v3_funknown**>(obj);
    if ((*unknown)->query_interface(obj, iid, &out) != V3_OK) return nullptr;
    return static_cast<Ptr<T>>(out);
}

std::string utf8(const int16_t* text, std::size_t max = 128);
std::u16string utf16(std::string_view ascii);

// dlopen + ModuleEntry; ModuleExit + dlclose on destruction. keep_mapped
// leaves the file mapped after dlclose, as hosts that never unload do (so
// that the leak checker still sees what process-wide objects it holds).
class Module {
public:
    explicit Module(const std::string& path, bool keep_mapped = false);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool loaded() const { return handle_ != nullptr && entered_; }
    const std::string& error() const { return error_; }
    // GetPluginFactory, as a fresh reference the caller releases.
    Ptr<v3_plugin_factory> factory() const;
    void* symbol(const char* name) const;

private:
    void* handle_ = nullptr;
    bool entered_ = false;
    std::string error_;
};

// ---------------------------------------------------------------------------
// Host-side objects. Each counts its references; tests check they return to
// 1 (the test's own) once the plug-in let go of them.

// The context handed to initialize(): a name and nothing to create.
struct HostApplication {
    const void* vtbl;
    int refs = 1;

    HostApplication();
    Ptr<v3_funknown> ptr() { return reinterpret_cast<Ptr<v3_funknown>>(this); }
};

// Records what the plug-in tells the host about edits.
struct ComponentHandler {
    struct Call {
        char kind;  // 'b' begin, 'p' perform, 'e' end, 'r' restart
        uint32_t id;
        double value;
        bool operator==(const Call&) const = default;
    };
    const void* vtbl;
    int refs = 1;
    std::vector<Call> calls;

    ComponentHandler();
    Ptr<v3_component_handler> ptr() { return reinterpret_cast<Ptr<v3_component_handler>>(this); }
};

// A byte stream with faults to order.
struct MemoryStream {
    const void* vtbl;
    int refs = 1;
    std::vector<uint8_t> bytes;
    int64_t pos = 0;
    int writes = 0;             // write calls seen
    bool fail_tell = false;
    bool fail_seek = false;
    bool fail_read = false;
    int32_t read_limit = -1;    // >= 0: a read returns at most this many bytes

    MemoryStream();
    Ptr<v3_bstream> ptr() { return reinterpret_cast<Ptr<v3_bstream>>(this); }
    std::string text() const { return {bytes.begin(), bytes.end()}; }
};

// One block's parameter changes: a queue of points per parameter.
class ParamChanges {
public:
    ParamChanges();
    ~ParamChanges();
    ParamChanges(const ParamChanges&) = delete;
    ParamChanges& operator=(const ParamChanges&) = delete;

    void add(uint32_t id, int32_t offset, double value);
    Ptr<v3_param_changes> ptr() { return reinterpret_cast<Ptr<v3_param_changes>>(&self_); }

    struct Queue {
        const void* vtbl;
        uint32_t id;
        std::vector<std::pair<int32_t, double>> points;
    };
    struct Self {
        const void* vtbl;
        ParamChanges* owner;
    };
    std::vector<Queue*> queues;

private:
    Self self_;
};

// ---------------------------------------------------------------------------
// One plug-in instance: component, processor and controller, wherever the
// controller lives (the component itself, or a separate class).
struct Instance {
    Ptr<v3_component> component = nullptr;
    Ptr<v3_audio_processor> processor = nullptr;
    Ptr<v3_edit_controller> controller = nullptr;
    bool separate_controller = false;
    // Counts the last release of each interface returned.
    std::vector<uint32_t> final_counts;

    // Creates class cid, queries the interfaces and initializes with context.
    static std::optional<Instance> create(Ptr<v3_plugin_factory> factory, const v3_tuid cid,
                                          Ptr<v3_funknown> context);
    // Terminates and releases everything, filling final_counts.
    void release();

    v3_component* c() const { return v3_cpp_obj(component); }
    v3_audio_processor* p() const { return v3_cpp_obj(processor); }
    v3_edit_controller* e() const { return v3_cpp_obj(controller); }
};

// Audio for one block of n channels, with separate or shared in/out buffers.
struct Block {
    Block(uint32_t channels, uint32_t frames, bool in_place);
    void fill(float amplitude, double cycles_per_sample);  // a sine per channel
    v3_process_data data(Ptr<v3_param_changes> changes);

    uint32_t channels, frames;
    bool in_place;
    std::vector<std::vector<float>> in, out;
    std::vector<float*> in_ptrs, out_ptrs;
    v3_audio_bus_buffers in_bus{}, out_bus{};
    ParamChanges output_changes;  // what the plug-in reports back, as hosts provide
};

// setup_processing(sample rate, 32 bit), set_active(1), set_processing(1).
v3_result start(const Instance& instance, double sample_rate, int32_t max_block);
void stop(const Instance& instance);

}  // namespace host
