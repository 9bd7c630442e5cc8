/*
 * Plays the host's side of VST3 for the tests: it loads the binary, creates instances, feeds them
 * audio blocks and supplies the objects a plug-in calls back into. Each such object holds a
 * pointer to a constant function table, whose functions cast the object pointer back to the C++
 * type and work on its fields, where tests set failures and read results. A run goes from Module
 * to its factory, Instance::create, start, process calls on Block::data, stop and release.
 * Streams, handlers and changes belong to the test and must outlive their use by the plug-in.
 */
#include "vst3/host.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>

namespace host {

// An interface pointer points to a pointer to its function table, and VST3 tables begin with the
// same three functions, so this works on any interface without knowing its type.
uint32_t ref(void* obj) { return (*static_cast<v3_funknown**>(obj))->ref(obj); }
uint32_t unref(void* obj) { return (*static_cast<v3_funknown**>(obj))->unref(obj); }
// Component and controller tables both carry initialize and terminate straight after those three
// functions, so one cast serves either.
v3_plugin_base* plugin_base(void* obj) { return v3_cpp_obj(static_cast<v3_plugin_base**>(obj)); }

// Stops at a zero or after max units, whichever comes first. Each unit is narrowed to one char, so
// the result is right for ASCII text, as is utf16 below in the other direction.
std::string utf8(const int16_t* text, std::size_t max) {
    std::string out;
    for (std::size_t i = 0; i < max && text[i] != 0; ++i) out += static_cast<char>(text[i]);
    return out;
}

std::u16string utf16(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// ---------------------------------------------------------------------------
// Module

Module::Module(const std::string& path, bool keep_mapped) {
    // RTLD_NOW makes an unresolved symbol fail here instead of at some later call, and RTLD_LOCAL
    // keeps the plug-in's symbols from being used by libraries loaded afterwards. With keep_mapped
    // the code stays in memory even after dlclose.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (keep_mapped ? RTLD_NODELETE : 0));
    if (handle_ == nullptr) {
        error_ = dlerror();
        return;
    }
    auto entry = reinterpret_cast<bool (*)(void*)>(symbol("ModuleEntry"));
    // Remembers whether entry succeeded, because the destructor may call ModuleExit only after a
    // successful ModuleEntry. On failure the handle stays open until then.
    entered_ = entry != nullptr && entry(handle_);
    if (!entered_) error_ = "ModuleEntry missing or failed";
}

Module::~Module() {
    if (handle_ == nullptr) return;
    if (entered_) {
        // Has to run before dlclose, since the function lives in the library being closed.
        if (auto exit = reinterpret_cast<bool (*)()>(symbol("ModuleExit"))) exit();
    }
    dlclose(handle_);
}

// Null for a module that did not load, which lets the constructor and factory() look up names
// without a check of their own.
void* Module::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

// The caller owns the reference that comes back and must unref it. Null means that the module or
// its entry point is missing.
Ptr<v3_plugin_factory> Module::factory() const {
    auto get = reinterpret_cast<void* (*)()>(symbol("GetPluginFactory"));
    return get ? static_cast<Ptr<v3_plugin_factory>>(get()) : nullptr;
}

// ---------------------------------------------------------------------------
// Host objects. A query for FUnknown or the object's own interface adds a
// reference; nothing here is ever freed by a release (the tests own them).

namespace {

template <class T>
v3_result query_self(void* self, const v3_tuid iid, const v3_tuid own, void** obj) {
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, own)) {
        ++static_cast<T*>(self)->refs;
        *obj = self;
        return V3_OK;
    }
    *obj = nullptr;
    return V3_NO_INTERFACE;
}
// Both return the count after the change, which is what callers of ref and unref expect.
template <class T> uint32_t add(void* self) { return static_cast<uint32_t>(++static_cast<T*>(self)->refs); }
template <class T> uint32_t sub(void* self) { return static_cast<uint32_t>(--static_cast<T*>(self)->refs); }

// The layout is the interface itself: the three FUnknown functions from the base, then the
// interface's own functions. Callers find them by position, so nothing may be placed between or
// before them. The other tables here follow the same pattern.
struct HostApplicationTable : v3_funknown {
    v3_host_application app;
};
const HostApplicationTable host_table = [] {
    HostApplicationTable t{};
    t.query_interface = [](void* s, const v3_tuid iid, void** obj) {
        return query_self<HostApplication>(s, iid, v3_host_application_iid, obj);
    };
    t.ref = add<HostApplication>;
    t.unref = sub<HostApplication>;
    t.app.get_name = [](void*, v3_str_128 name) -> v3_result {
        const std::u16string n = utf16("Tarn test host");
        // Clears all 128 units, so the 14 characters copied next are followed by a terminator. The
        // size comes from the type because name is a pointer here, and its own sizeof would be
        // that of a pointer.
        std::memset(name, 0, sizeof(v3_str_128));
        for (std::size_t i = 0; i < n.size(); ++i) name[i] = static_cast<int16_t>(n[i]);
        return V3_OK;
    };
    // This host makes no objects for the plug-in, which has to manage without them.
    t.app.create_instance = [](void*, v3_tuid, v3_tuid, void** obj) -> v3_result {
        *obj = nullptr;
        return V3_NOT_IMPLEMENTED;
    };
    return t;
}();

struct HandlerTable : v3_funknown {
    v3_component_handler handler;
};
ComponentHandler& handler_of(void* s) { return *static_cast<ComponentHandler*>(s); }
const HandlerTable handler_table = [] {
    HandlerTable t{};
    t.query_interface = [](void* s, const v3_tuid iid, void** obj) {
        return query_self<ComponentHandler>(s, iid, v3_component_handler_iid, obj);
    };
    t.ref = add<ComponentHandler>;
    t.unref = sub<ComponentHandler>;
    // Edits of each kind go into one list, so a test can check their order as well as their
    // content. Begin and end carry no value and store 0.0.
    t.handler.begin_edit = [](void* s, v3_param_id id) -> v3_result {
        handler_of(s).calls.push_back({'b', id, 0.0});
        return V3_OK;
    };
    t.handler.perform_edit = [](void* s, v3_param_id id, double v) -> v3_result {
        handler_of(s).calls.push_back({'p', id, v});
        return V3_OK;
    };
    t.handler.end_edit = [](void* s, v3_param_id id) -> v3_result {
        handler_of(s).calls.push_back({'e', id, 0.0});
        return V3_OK;
    };
    t.handler.restart_component = [](void* s, int32_t flags) -> v3_result {
        // A restart concerns no single parameter, so the id is 0 and the flags travel in the value
        // field.
        handler_of(s).calls.push_back({'r', 0, static_cast<double>(flags)});
        return V3_OK;
    };
    return t;
}();

struct StreamTable : v3_funknown {
    v3_bstream stream;
};
MemoryStream& stream_of(void* s) { return *static_cast<MemoryStream*>(s); }
const StreamTable stream_table = [] {
    StreamTable t{};
    t.query_interface = [](void* s, const v3_tuid iid, void** obj) {
        return query_self<MemoryStream>(s, iid, v3_bstream_iid, obj);
    };
    t.ref = add<MemoryStream>;
    t.unref = sub<MemoryStream>;
    t.stream.read = [](void* s, void* buffer, int32_t n, int32_t* read) -> v3_result {
        MemoryStream& m = stream_of(s);
        // Set before the failure check, so a caller that ignores the result still sees that
        // nothing was read.
        if (read) *read = 0;
        if (m.fail_read || n < 0) return V3_FALSE;
        // The smallest of the request, the bytes left and the limit wins: with 477 bytes, position
        // 400, a request for 1024 and a limit of 100, the count is 77.
        int64_t count = std::min<int64_t>(n, static_cast<int64_t>(m.bytes.size()) - m.pos);
        if (m.read_limit >= 0) count = std::min<int64_t>(count, m.read_limit);
        // A seek may leave the position past the end, which makes the bytes left negative. Such a
        // read, like one exactly at the end, succeeds with 0 bytes.
        count = std::max<int64_t>(count, 0);
        if (count > 0) std::memcpy(buffer, m.bytes.data() + m.pos, static_cast<std::size_t>(count));
        m.pos += count;
        if (read) *read = static_cast<int32_t>(count);
        return V3_OK;
    };
    t.stream.write = [](void* s, void* buffer, int32_t n, int32_t* written) -> v3_result {
        MemoryStream& m = stream_of(s);
        // Counts calls, refused ones included.
        ++m.writes;
        if (n < 0) return V3_INVALID_ARG;
        const auto* b = static_cast<const uint8_t*>(buffer);
        const auto at = static_cast<std::size_t>(m.pos);
        // Grows just as far as the write reaches: 10 bytes at position 4 need a size of 14. Bytes
        // inside the old size are overwritten, and a gap left by a seek past the end is filled
        // with zeros.
        if (m.bytes.size() < at + static_cast<std::size_t>(n)) m.bytes.resize(at + static_cast<std::size_t>(n));
        std::memcpy(m.bytes.data() + at, b, static_cast<std::size_t>(n));
        m.pos += n;
        if (written) *written = n;
        return V3_OK;
    };
    t.stream.seek = [](void* s, int64_t pos, int32_t mode, int64_t* result) -> v3_result {
        MemoryStream& m = stream_of(s);
        if (m.fail_seek) return V3_FALSE;
        // Any mode other than set or current counts from the end.
        const int64_t base = mode == V3_SEEK_SET ? 0 : mode == V3_SEEK_CUR ? m.pos : static_cast<int64_t>(m.bytes.size());
        // Checked before the position is stored, so a refused seek does not move the stream.
        // Positions past the end are allowed.
        if (base + pos < 0) return V3_INVALID_ARG;
        m.pos = base + pos;
        if (result) *result = m.pos;
        return V3_OK;
    };
    t.stream.tell = [](void* s, int64_t* pos) -> v3_result {
        MemoryStream& m = stream_of(s);
        if (m.fail_tell || pos == nullptr) return V3_FALSE;
        *pos = m.pos;
        return V3_OK;
    };
    return t;
}();

// Parameter changes are owned by the test: references are not counted.
uint32_t one(void*) { return 1; }

struct QueueTable : v3_funknown {
    v3_param_value_queue queue;
};
ParamChanges::Queue& queue_of(void* s) { return *static_cast<ParamChanges::Queue*>(s); }
const QueueTable queue_table = [] {
    QueueTable t{};
    t.query_interface = [](void* s, const v3_tuid iid, void** obj) -> v3_result {
        // Hands back the same pointer without counting, as ref and unref are fixed at 1 for this
        // type.
        const bool ok = v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_param_value_queue_iid);
        *obj = ok ? s : nullptr;
        return ok ? V3_OK : V3_NO_INTERFACE;
    };
    t.ref = one;
    t.unref = one;
    t.queue.get_param_id = [](void* s) { return queue_of(s).id; };
    t.queue.get_point_count = [](void* s) { return static_cast<int32_t>(queue_of(s).points.size()); };
    t.queue.get_point = [](void* s, int32_t i, int32_t* offset, double* value) -> v3_result {
        auto& points = queue_of(s).points;
        // An index outside the queue leaves both outputs untouched.
        if (i < 0 || static_cast<std::size_t>(i) >= points.size()) return V3_INVALID_ARG;
        *offset = points[static_cast<std::size_t>(i)].first;
        *value = points[static_cast<std::size_t>(i)].second;
        return V3_OK;
    };
    t.queue.add_point = [](void* s, int32_t offset, double value, int32_t* index) -> v3_result {
        auto& points = queue_of(s).points;
        // Points keep the order in which they are added and are not sorted by offset, so they must
        // be added in time order.
        points.emplace_back(offset, value);
        if (index) *index = static_cast<int32_t>(points.size() - 1);
        return V3_OK;
    };
    return t;
}();

struct ChangesTable : v3_funknown {
    v3_param_changes changes;
};
// The pointer given to the plug-in is to the small Self struct, not to the ParamChanges, so the
// way back leads through its owner field.
ParamChanges& changes_of(void* s) { return *static_cast<ParamChanges::Self*>(s)->owner; }
const ChangesTable changes_table = [] {
    ChangesTable t{};
    t.query_interface = [](void* s, const v3_tuid iid, void** obj) -> v3_result {
        const bool ok = v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_param_changes_iid);
        *obj = ok ? s : nullptr;
        return ok ? V3_OK : V3_NO_INTERFACE;
    };
    t.ref = one;
    t.unref = one;
    t.changes.get_param_count = [](void* s) { return static_cast<int32_t>(changes_of(s).queues.size()); };
    t.changes.get_param_data = [](void* s, int32_t i) -> v3_param_value_queue** {
        auto& queues = changes_of(s).queues;
        if (i < 0 || static_cast<std::size_t>(i) >= queues.size()) return nullptr;
        return reinterpret_cast<v3_param_value_queue**>(queues[static_cast<std::size_t>(i)]);
    };
    // Returns the queue that already exists for an id, or appends an empty one, so an id has one
    // queue at most. Queues are allocated one by one, which keeps pointers handed out earlier
    // valid while the list grows.
    t.changes.add_param_data = [](void* s, v3_param_id* id, int32_t* index) -> v3_param_value_queue** {
        auto& queues = changes_of(s).queues;
        if (id == nullptr) return nullptr;
        for (std::size_t i = 0; i < queues.size(); ++i) {
            if (queues[i]->id == *id) {
                if (index) *index = static_cast<int32_t>(i);
                return reinterpret_cast<v3_param_value_queue**>(queues[i]);
            }
        }
        queues.push_back(new ParamChanges::Queue{&queue_table, *id, {}});
        if (index) *index = static_cast<int32_t>(queues.size() - 1);
        return reinterpret_cast<v3_param_value_queue**>(queues.back());
    };
    return t;
}();

}  // namespace

HostApplication::HostApplication() : vtbl(&host_table) {}
ComponentHandler::ComponentHandler() : vtbl(&handler_table) {}
MemoryStream::MemoryStream() : vtbl(&stream_table) {}

// Self points back at this very object, so it must stay where it was built for as long as the
// plug-in can call it.
ParamChanges::ParamChanges() : self_{&changes_table, this} {}
ParamChanges::~ParamChanges() {
    // Frees the queues from add as well as those the plug-in had made through add_param_data.
    for (Queue* q : queues) delete q;
}
// A second value for the same id joins its queue: offsets 0 and 32 for one parameter give one
// queue with two points, not two queues.
void ParamChanges::add(uint32_t id, int32_t offset, double value) {
    for (Queue* q : queues) {
        if (q->id == id) {
            q->points.emplace_back(offset, value);
            return;
        }
    }
    queues.push_back(new Queue{&queue_table, id, {{offset, value}}});
}

// ---------------------------------------------------------------------------
// Instance

std::optional<Instance> Instance::create(Ptr<v3_plugin_factory> factory, const v3_tuid cid,
                                         Ptr<v3_funknown> context) {
    Instance in;
    void* obj = nullptr;
    if (v3_cpp_obj(factory)->create_instance(factory, cid, v3_component_iid, &obj) != V3_OK || !obj)
        return std::nullopt;
    in.component = static_cast<Ptr<v3_component>>(obj);
    // May come back null. That is checked at the end, together with the controller.
    in.processor = query<v3_audio_processor>(in.component, v3_audio_processor_iid);
    // Has to come before the question about the controller class, as a component is to be
    // initialized before its other calls.
    if (plugin_base(in.component)->initialize(in.component, context) != V3_OK) return std::nullopt;

    // A separate controller class, if the component names one; else the
    // component is its own controller.
    v3_tuid controller_cid{};
    if (in.c()->get_controller_class_id(in.component, controller_cid) == V3_OK) {
        // If the named class cannot be created, the controller stays null and the check below
        // turns that into an empty result.
        if (v3_cpp_obj(factory)->create_instance(factory, controller_cid, v3_edit_controller_iid, &obj) == V3_OK) {
            in.controller = static_cast<Ptr<v3_edit_controller>>(obj);
            in.separate_controller = true;
            plugin_base(in.controller)->initialize(in.controller, context);
        }
    } else {
        in.controller = query<v3_edit_controller>(in.component, v3_edit_controller_iid);
    }
    if (!in.processor || !in.controller) return std::nullopt;
    return in;
}

void Instance::release() {
    // A null component marks an instance that is already released, so a second call does nothing.
    if (component == nullptr) return;
    // When the component is its own controller, both pointers lead to one object, and terminating
    // through each would do it twice.
    if (separate_controller) plugin_base(controller)->terminate(controller);
    plugin_base(component)->terminate(component);
    // A braced list is evaluated from left to right, so the counts are in release order. With one
    // object behind all three pointers and no other references, they read 2, 1, 0.
    final_counts = {unref(controller), unref(processor), unref(component)};
    component = nullptr;
    processor = nullptr;
    controller = nullptr;
}

// ---------------------------------------------------------------------------
// Blocks

Block::Block(uint32_t n, uint32_t f, bool shared)
    : channels(n), frames(f), in_place(shared), in(n, std::vector<float>(f)), out(n, std::vector<float>(f)) {
    for (uint32_t c = 0; c < n; ++c) {
        in_ptrs.push_back(in[c].data());
        // With shared set, the outputs are the input buffers, so processing overwrites its own
        // input and a test must fill the block again before the next call. The pointers are taken
        // once, so the channel vectors must not be resized.
        out_ptrs.push_back(shared ? in[c].data() : out[c].data());
    }
}

// Cycles are per sample: 0.01 gives a period of 100 samples, or 480 Hz at 48 kHz. Each channel is
// shifted by its number in radians so that channels differ, and the phase starts over at each
// call.
void Block::fill(float amplitude, double cycles) {
    for (uint32_t c = 0; c < channels; ++c)
        for (uint32_t i = 0; i < frames; ++i)
            in[c][i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * cycles * i + c));
}

// The result points into this block, at its buses, buffers and output changes, so the block must
// outlive the process call. Null changes mean that no parameter moves during the block.
v3_process_data Block::data(Ptr<v3_param_changes> changes) {
    in_bus = {static_cast<int32_t>(channels), 0, {in_ptrs.data()}};
    out_bus = {static_cast<int32_t>(channels), 0, {out_ptrs.data()}};
    v3_process_data d{};
    d.process_mode = V3_REALTIME;
    d.symbolic_sample_size = V3_SAMPLE_32;
    d.nframes = static_cast<int32_t>(frames);
    d.num_input_buses = 1;
    d.num_output_buses = 1;
    d.inputs = &in_bus;
    d.outputs = &out_bus;
    d.input_params = changes;
    d.output_params = output_changes.ptr();
    return d;
}

v3_result start(const Instance& in, double sample_rate, int32_t max_block) {
    v3_process_setup setup{V3_REALTIME, V3_SAMPLE_32, max_block, sample_rate};
    // The sample rate and block size have to be set while the component is inactive, so setup
    // comes before activation and processing last. The first step that fails ends the sequence and
    // its result is returned.
    if (v3_result r = in.p()->setup_processing(in.processor, &setup); r != V3_OK) return r;
    if (v3_result r = in.c()->set_active(in.component, 1); r != V3_OK) return r;
    return in.p()->set_processing(in.processor, 1);
}

// Undoes start in reverse: processing ends before the component is deactivated. No process call
// may be running by then.
void stop(const Instance& in) {
    in.p()->set_processing(in.processor, 0);
    in.c()->set_active(in.component, 0);
}

}  // namespace host
