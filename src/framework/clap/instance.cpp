#include "framework/clap/instance.h"

#include <cmath>

#include "framework/clap/extensions.h"
#include "framework/clap/input_events.h"
#include "framework/clap/no_throw.h"
#include "framework/clap/param_values.h"
#include "framework/editor/editor_support.h"
#include "framework/params/param_set.h"
#include "framework/sample_rate.h"

namespace tarn::fw::clap {
namespace {

// The plug-in object's callbacks: each finds its instance and forwards.

bool cb_init(const Plugin* p) {
    ClapInstance* self = ClapInstance::from(p);
    return self != nullptr && self->init();
}

void cb_destroy(const Plugin* p) {
    ClapInstance* self = ClapInstance::from(p);
    if (self == nullptr) return;
    if (self->is_active()) {
        self->check().on_main_thread("destroy while active");
        self->deactivate();
    }
    delete self;
}

bool cb_activate(const Plugin* p, double sample_rate, uint32_t min_frames, uint32_t max_frames) {
    ClapInstance* self = ClapInstance::from(p);
    return self != nullptr && or_failed(false, [&] {
               return self->activate(sample_rate, min_frames, max_frames);
           });
}

void cb_deactivate(const Plugin* p) {
    if (ClapInstance* self = ClapInstance::from(p)) self->deactivate();
}

bool cb_start_processing(const Plugin* p) {
    ClapInstance* self = ClapInstance::from(p);
    return self != nullptr && self->start_processing();
}

void cb_stop_processing(const Plugin* p) {
    if (ClapInstance* self = ClapInstance::from(p)) self->stop_processing();
}

void cb_reset(const Plugin* p) {
    if (ClapInstance* self = ClapInstance::from(p)) self->reset();
}

int32_t cb_process(const Plugin* p, const Process* process) {
    ClapInstance* self = ClapInstance::from(p);
    if (self == nullptr || process == nullptr) return process_error;
    return self->process(*process);
}

const void* cb_get_extension(const Plugin* p, const char* id) {
    ClapInstance* self = ClapInstance::from(p);
    if (self == nullptr) return nullptr;
    return or_failed<const void*>(nullptr, [self, id] {
        return is_editor_extension(id) ? editor_extension(*self, id) : find_extension(id);
    });
}

void cb_on_main_thread(const Plugin* p) {
    if (ClapInstance* self = ClapInstance::from(p)) self->on_main_thread();
}

}  // namespace

ClapInstance::ClapInstance(const Host* host, const PluginDescriptor& desc,
                           const PluginDescription& description)
    : host_(host), description_(description), instance_(description.create()) {
    plugin_.desc = &desc;
    plugin_.plugin_data = this;
    plugin_.init = &cb_init;
    plugin_.destroy = &cb_destroy;
    plugin_.activate = &cb_activate;
    plugin_.deactivate = &cb_deactivate;
    plugin_.start_processing = &cb_start_processing;
    plugin_.stop_processing = &cb_stop_processing;
    plugin_.reset = &cb_reset;
    plugin_.process = &cb_process;
    plugin_.get_extension = &cb_get_extension;
    plugin_.on_main_thread = &cb_on_main_thread;
    instance_->set_gesture_sink(this);
}

ClapInstance::~ClapInstance() {
    instance_->set_gesture_sink(nullptr);
    check_.report_pending();
}

ClapInstance* ClapInstance::from(const Plugin* plugin) {
    if (plugin == nullptr || plugin->plugin_data == nullptr) return nullptr;
    return static_cast<ClapInstance*>(plugin->plugin_data);
}

bool ClapInstance::init() {
    // Host extensions may be asked for from init on, not before.
    if (host_->get_extension != nullptr) {
        const auto* hp = static_cast<const HostParams*>(host_->get_extension(host_, ext_params));
        if (hp != nullptr && hp->rescan != nullptr && hp->request_flush != nullptr) host_params_ = hp;
    }
    // Whether an editor is offered is settled here, once, so that get_extension
    // (callable from any thread) only reads it.
    EditorWindowState* window = instance_->editor_window();
    if (window != nullptr && editor_supported()) gui_ = std::make_unique<ClapGui>(*this, *window);
    return true;
}

bool ClapInstance::activate(double sample_rate, uint32_t min_frames, uint32_t max_frames) {
    (void)min_frames;
    (void)max_frames;
    check_.report_pending();
    if (is_active()) {
        check_.on_main_thread("activate while already active");
        return false;
    }
    if (!is_usable_sample_rate(sample_rate)) return false;
    instance_->activate(sample_rate, current_layout().channels);
    active_.store(true, std::memory_order_release);
    return true;
}

void ClapInstance::deactivate() {
    check_.report_pending();
    if (!is_active()) {
        check_.on_main_thread("deactivate while inactive");
        return;
    }
    if (is_processing()) {
        check_.on_main_thread("deactivate while processing");
        processing_.store(false, std::memory_order_release);
    }
    instance_->deactivate();
    active_.store(false, std::memory_order_release);
}

bool ClapInstance::start_processing() {
    if (!is_active()) {
        check_.on_audio_thread("start_processing while inactive");
        return false;
    }
    if (is_processing()) check_.on_audio_thread("start_processing while processing");
    // A new run of blocks starts from clean signal state.
    instance_->reset();
    processing_.store(true, std::memory_order_release);
    return true;
}

void ClapInstance::stop_processing() {
    if (!is_processing()) check_.on_audio_thread("stop_processing while not processing");
    processing_.store(false, std::memory_order_release);
}

void ClapInstance::reset() {
    if (!is_active()) {
        check_.on_audio_thread("reset while inactive");
        return;
    }
    instance_->reset();
}

void ClapInstance::on_main_thread() { check_.report_pending(); }

// Hosts may flush between process calls too (never during one), on the thread
// that processes, so the gesture queue still has one reader at a time.
void ClapInstance::flush(const InputEvents* in, const OutputEvents* out) noexcept {
    apply_input_events(params(), in);
    gestures_.drain(out);
}

const AudioLayout& ClapInstance::current_layout() const {
    static constexpr AudioLayout none{"", 0};
    const auto& layouts = identity().layouts;
    return layout_ < layouts.size() ? layouts[layout_] : none;
}

bool ClapInstance::select_layout(uint32_t index) {
    if (is_active()) {
        check_.on_main_thread("audio-ports-config select while active");
        return false;
    }
    if (index >= identity().layouts.size()) return false;
    layout_ = index;
    return true;
}

void ClapInstance::begin_gesture(Param& p) {
    gestures_.begin(p.hash_id());
    after_gesture_step(true);
}

void ClapInstance::perform(Param& p, float normalized) {
    if (std::isnan(normalized)) return;
    // The value changes at once (the editor and the next block see it); the
    // host learns of it through the event.
    p.set_normalized(normalized);
    after_gesture_step(gestures_.set(p.hash_id(), clap_value(p, p.stored_normalized(normalized))));
}

void ClapInstance::end_gesture(Param& p) { after_gesture_step(gestures_.end(p.hash_id())); }

void ClapInstance::after_gesture_step(bool host_learns_value) {
    if (host_params_ == nullptr) return;
    // A value the queue had no room for: the host re-reads them all instead.
    if (!host_learns_value) host_params_->rescan(host_, param_rescan_values);
    // Outside processing nobody would pick the events up: ask for a flush.
    if (!is_processing()) host_params_->request_flush(host_);
}

}  // namespace tarn::fw::clap
