#pragma once
// A small CLAP host for the tests, written against an independent copy of the
// CLAP headers. It loads a plug-in library the way a DAW does (dlopen, entry,
// factory, instance) and records what the plug-in asks of it.

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>
#include <clap/process.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clap_test {

// A CLAP library: a file opened with dlopen, or an entry record already in
// this process. Owns init/deinit.
class Library {
public:
    // Null with a reason in *error when the file cannot be used. keep_mapped
    // leaves the file mapped after dlclose, as hosts that never unload do.
    static std::unique_ptr<Library> open(const std::string& path, std::string* error,
                                         bool keep_mapped = false);
    // An entry linked into this process; null if its init fails.
    static std::unique_ptr<Library> in_process(const clap_plugin_entry_t* entry);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const clap_plugin_entry_t& entry() const { return *entry_; }
    // A symbol the file exports, or null (always null in process).
    void* symbol(const char* name) const;
    const clap_plugin_factory_t* factory() const;

private:
    Library() = default;

    void* handle_ = nullptr;  // dlopen handle, or null for an in-process entry
    const clap_plugin_entry_t* entry_ = nullptr;
};

// What the plug-in asked of the host.
struct HostRecord {
    int rescans = 0;
    uint32_t rescan_flags = 0;  // or-ed over all rescans
    int flush_requests = 0;
    int restart_requests = 0;
    int process_requests = 0;
    int callback_requests = 0;
    int latency_changes = 0;
    int dirty_marks = 0;
};

class Host {
public:
    Host();
    const clap_host_t* get() const { return &host_; }
    HostRecord record;

private:
    clap_host_t host_{};
    clap_host_params_t params_{};
    clap_host_latency_t latency_{};
    clap_host_state_t state_{};
};

// Any event this host reads or writes, stored by value.
union AnyEvent {
    clap_event_header_t header;
    clap_event_param_value_t value;
    clap_event_param_mod_t mod;
    clap_event_param_gesture_t gesture;
};

class InputEvents {
public:
    InputEvents();
    void value(clap_id param, double v, uint32_t time = 0);
    void mod(clap_id param, double amount, uint32_t time = 0);
    // A value event with another space, kind or size, which a plug-in must skip.
    void other(uint16_t space, uint16_t type, clap_id param, double v,
               uint32_t size = sizeof(clap_event_param_value_t));
    const clap_input_events_t* get() const { return &list_; }

private:
    std::vector<AnyEvent> events_;
    clap_input_events_t list_{};
};

class OutputEvents {
public:
    OutputEvents();
    const clap_output_events_t* get() const { return &list_; }
    std::vector<AnyEvent> events;
    uint32_t accept = UINT32_MAX;  // how many more events try_push takes

private:
    clap_output_events_t list_{};
};

using Channels = std::vector<std::vector<float>>;

// One created plug-in; destroyed (deactivated first if needed) with the object.
class Instance {
public:
    Instance(const Library& library, Host& host, const char* plugin_id);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool valid() const { return plugin_ != nullptr; }
    const clap_plugin_t* plugin() const { return plugin_; }
    template <class T> const T* ext(const char* id) const {
        return static_cast<const T*>(plugin_->get_extension(plugin_, id));
    }

    bool activate(double sample_rate, uint32_t max_frames = 4096);
    void deactivate();
    bool start();
    void stop();

    // One block, in place (input and output share buffers) or from in to out.
    clap_process_status process(Channels& io, const InputEvents* in = nullptr,
                                OutputEvents* out = nullptr);
    clap_process_status process(const Channels& in, Channels& out, const InputEvents* events = nullptr,
                                OutputEvents* out_events = nullptr);

    // Parameters through clap.params.
    std::vector<clap_param_info_t> param_infos() const;
    std::optional<double> value(clap_id id) const;
    std::optional<std::string> text(clap_id id, double value, uint32_t capacity = 256) const;
    std::optional<double> parse(clap_id id, const char* text) const;
    void flush(const InputEvents* in, OutputEvents* out) const;

    // State through clap.state.
    std::optional<std::vector<uint8_t>> save() const;
    bool load(const std::vector<uint8_t>& bytes) const;

private:
    const clap_plugin_t* plugin_ = nullptr;
    bool active_ = false;
    bool processing_ = false;
};

// The CLAP-side numeric id a host gets for a string id.
uint32_t hash_id(const std::string& id);

}  // namespace clap_test
