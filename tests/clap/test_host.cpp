#include "clap/test_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace clap_test {

std::unique_ptr<Library> Library::open(const std::string& path, std::string* error,
                                       bool keep_mapped) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (keep_mapped ? RTLD_NODELETE : 0));
    if (handle == nullptr) {
        *error = dlerror();
        return nullptr;
    }
    const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
    if (entry == nullptr || !clap_version_is_compatible(entry->clap_version) ||
        !entry->init(path.c_str())) {
        *error = "no usable clap_entry in " + path;
        dlclose(handle);
        return nullptr;
    }
    std::unique_ptr<Library> library(new Library);
    library->entry_ = entry;
    library->handle_ = handle;
    return library;
}

std::unique_ptr<Library> Library::in_process(const clap_plugin_entry_t* entry) {
    if (!entry->init("")) return nullptr;
    std::unique_ptr<Library> library(new Library);
    library->entry_ = entry;
    return library;
}

Library::~Library() {
    entry_->deinit();
    if (handle_ != nullptr) dlclose(handle_);
}

void* Library::symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

const clap_plugin_factory_t* Library::factory() const {
    return static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
}

namespace {

HostRecord& record_of(const clap_host_t* h) { return static_cast<Host*>(h->host_data)->record; }

}  // namespace

Host::Host() {
    params_.rescan = [](const clap_host_t* h, clap_param_rescan_flags flags) {
        ++record_of(h).rescans;
        record_of(h).rescan_flags |= flags;
    };
    params_.clear = [](const clap_host_t*, clap_id, clap_param_clear_flags) {};
    params_.request_flush = [](const clap_host_t* h) { ++record_of(h).flush_requests; };

    latency_.changed = [](const clap_host_t* h) { ++record_of(h).latency_changes; };
    state_.mark_dirty = [](const clap_host_t* h) { ++record_of(h).dirty_marks; };

    host_.clap_version = CLAP_VERSION;
    host_.host_data = this;
    host_.name = "conformance host";
    host_.vendor = "tests";
    host_.url = "";
    host_.version = "1";
    host_.get_extension = [](const clap_host_t* h, const char* id) -> const void* {
        auto* self = static_cast<Host*>(h->host_data);
        if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &self->params_;
        if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &self->latency_;
        if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &self->state_;
        return nullptr;
    };
    host_.request_restart = [](const clap_host_t* h) { ++record_of(h).restart_requests; };
    host_.request_process = [](const clap_host_t* h) { ++record_of(h).process_requests; };
    host_.request_callback = [](const clap_host_t* h) { ++record_of(h).callback_requests; };
}

InputEvents::InputEvents() {
    list_.ctx = this;
    list_.size = [](const clap_input_events_t* l) {
        return static_cast<uint32_t>(static_cast<InputEvents*>(l->ctx)->events_.size());
    };
    list_.get = [](const clap_input_events_t* l, uint32_t i) -> const clap_event_header_t* {
        auto& events = static_cast<InputEvents*>(l->ctx)->events_;
        return i < events.size() ? &events[i].header : nullptr;
    };
}

void InputEvents::value(clap_id param, double v, uint32_t time) {
    AnyEvent e{};
    e.value.header = {sizeof(clap_event_param_value_t), time, CLAP_CORE_EVENT_SPACE_ID,
                      CLAP_EVENT_PARAM_VALUE, 0};
    e.value.param_id = param;
    e.value.note_id = e.value.port_index = e.value.channel = e.value.key = -1;
    e.value.value = v;
    events_.push_back(e);
}

void InputEvents::mod(clap_id param, double amount, uint32_t time) {
    AnyEvent e{};
    e.mod.header = {sizeof(clap_event_param_mod_t), time, CLAP_CORE_EVENT_SPACE_ID,
                    CLAP_EVENT_PARAM_MOD, 0};
    e.mod.param_id = param;
    e.mod.note_id = e.mod.port_index = e.mod.channel = e.mod.key = -1;
    e.mod.amount = amount;
    events_.push_back(e);
}

void InputEvents::other(uint16_t space, uint16_t type, clap_id param, double v, uint32_t size) {
    value(param, v);
    events_.back().header.space_id = space;
    events_.back().header.type = type;
    events_.back().header.size = size;
}

OutputEvents::OutputEvents() {
    list_.ctx = this;
    list_.try_push = [](const clap_output_events_t* l, const clap_event_header_t* e) {
        auto* self = static_cast<OutputEvents*>(l->ctx);
        if (self->accept == 0) return false;
        --self->accept;
        AnyEvent copy{};
        std::memcpy(&copy, e, std::min<size_t>(e->size, sizeof copy));
        self->events.push_back(copy);
        return true;
    };
}

Instance::Instance(const Library& library, Host& host, const char* plugin_id) {
    const clap_plugin_factory_t* f = library.factory();
    if (f == nullptr) return;
    plugin_ = f->create_plugin(f, host.get(), plugin_id);
    if (plugin_ != nullptr && !plugin_->init(plugin_)) {
        plugin_->destroy(plugin_);
        plugin_ = nullptr;
    }
}

Instance::~Instance() {
    if (plugin_ == nullptr) return;
    if (processing_) stop();
    if (active_) deactivate();
    plugin_->destroy(plugin_);
}

bool Instance::activate(double sample_rate, uint32_t max_frames) {
    active_ = plugin_->activate(plugin_, sample_rate, 1, max_frames);
    return active_;
}

void Instance::deactivate() {
    plugin_->deactivate(plugin_);
    active_ = false;
}

bool Instance::start() {
    processing_ = plugin_->start_processing(plugin_);
    return processing_;
}

void Instance::stop() {
    plugin_->stop_processing(plugin_);
    processing_ = false;
}

namespace {

const clap_input_events_t* empty_input() {
    static InputEvents none;
    return none.get();
}

}  // namespace

clap_process_status Instance::process(Channels& io, const InputEvents* in, OutputEvents* out) {
    return process(io, io, in, out);
}

clap_process_status Instance::process(const Channels& in, Channels& out, const InputEvents* events,
                                      OutputEvents* out_events) {
    std::vector<float*> in_ptrs, out_ptrs;
    for (const auto& c : in) in_ptrs.push_back(const_cast<float*>(c.data()));
    for (auto& c : out) out_ptrs.push_back(c.data());
    clap_audio_buffer_t in_buf{in_ptrs.data(), nullptr, static_cast<uint32_t>(in.size()), 0, 0};
    clap_audio_buffer_t out_buf{out_ptrs.data(), nullptr, static_cast<uint32_t>(out.size()), 0, 0};
    OutputEvents discard;
    clap_process_t p{};
    p.steady_time = -1;
    p.frames_count = out.empty() ? 0 : static_cast<uint32_t>(out[0].size());
    p.audio_inputs = &in_buf;
    p.audio_outputs = &out_buf;
    p.audio_inputs_count = 1;
    p.audio_outputs_count = 1;
    p.in_events = events != nullptr ? events->get() : empty_input();
    p.out_events = out_events != nullptr ? out_events->get() : discard.get();
    return plugin_->process(plugin_, &p);
}

std::vector<clap_param_info_t> Instance::param_infos() const {
    std::vector<clap_param_info_t> infos;
    const auto* params = ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    if (params == nullptr) return infos;
    const uint32_t n = params->count(plugin_);
    for (uint32_t i = 0; i < n; ++i) {
        clap_param_info_t info{};
        if (params->get_info(plugin_, i, &info)) infos.push_back(info);
    }
    return infos;
}

std::optional<double> Instance::value(clap_id id) const {
    const auto* params = ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    double v = 0.0;
    if (params == nullptr || !params->get_value(plugin_, id, &v)) return std::nullopt;
    return v;
}

std::optional<std::string> Instance::text(clap_id id, double value, uint32_t capacity) const {
    const auto* params = ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    std::vector<char> buffer(capacity + 1, '\x7f');  // one guard byte past the capacity
    if (params == nullptr || !params->value_to_text(plugin_, id, value, buffer.data(), capacity)) {
        return std::nullopt;
    }
    if (buffer[capacity] != '\x7f') return "<wrote past the capacity>";
    return std::string(buffer.data());
}

std::optional<double> Instance::parse(clap_id id, const char* text) const {
    const auto* params = ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    double v = 0.0;
    if (params == nullptr || !params->text_to_value(plugin_, id, text, &v)) return std::nullopt;
    return v;
}

void Instance::flush(const InputEvents* in, OutputEvents* out) const {
    const auto* params = ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    OutputEvents discard;
    params->flush(plugin_, in != nullptr ? in->get() : empty_input(),
                  out != nullptr ? out->get() : discard.get());
}

std::optional<std::vector<uint8_t>> Instance::save() const {
    const auto* state = ext<clap_plugin_state_t>(CLAP_EXT_STATE);
    std::vector<uint8_t> bytes;
    clap_ostream_t os{&bytes, [](const clap_ostream_t* s, const void* b, uint64_t n) -> int64_t {
                          auto* out = static_cast<std::vector<uint8_t>*>(s->ctx);
                          // A stream that takes at most 100 bytes a call, as some hosts do.
                          n = std::min<uint64_t>(n, 100);
                          out->insert(out->end(), static_cast<const uint8_t*>(b),
                                      static_cast<const uint8_t*>(b) + n);
                          return static_cast<int64_t>(n);
                      }};
    if (state == nullptr || !state->save(plugin_, &os)) return std::nullopt;
    return bytes;
}

bool Instance::load(const std::vector<uint8_t>& bytes) const {
    const auto* state = ext<clap_plugin_state_t>(CLAP_EXT_STATE);
    struct Cursor {
        const std::vector<uint8_t>* bytes;
        size_t at;
    } cursor{&bytes, 0};
    clap_istream_t is{&cursor, [](const clap_istream_t* s, void* b, uint64_t n) -> int64_t {
                          auto* c = static_cast<Cursor*>(s->ctx);
                          n = std::min<uint64_t>({n, c->bytes->size() - c->at, 100});
                          std::memcpy(b, c->bytes->data() + c->at, n);
                          c->at += n;
                          return static_cast<int64_t>(n);
                      }};
    return state != nullptr && state->load(plugin_, &is);
}

uint32_t hash_id(const std::string& id) {
    uint32_t h = 0;
    for (unsigned char c : id) h = h * 31u + c;
    return h & 0x7FFFFFFFu;
}

}  // namespace clap_test
