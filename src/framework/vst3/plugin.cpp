#include "framework/vst3/plugin.h"

#include <cmath>
#include <new>

#include "framework/params/param.h"
#include "framework/vst3/plugin_vtables.h"
#include "framework/vst3/speakers.h"

namespace tarn::fw::vst3 {

tresult create_plugin(const PluginDescription& description, TuidPtr iid, void** obj) {
    *obj = nullptr;
    Plugin* plugin = nullptr;
    try {
        plugin = new Plugin(description);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (...) {
        return kInternalError;
    }
    const tresult result = plugin->query_interface(iid, obj);
    plugin->release();  // the creation reference; the host holds its own now
    return result;
}

Plugin::Plugin(const PluginDescription& description)
    : component_{&component_vtbl, this},
      processor_{&processor_vtbl, this},
      controller_{&controller_vtbl, this},
      description_(description),
      plugin_(description.create()),
      arrangement_(default_arrangement(description.identity)) {
    plugin_->set_gesture_sink(this);
}

Plugin::~Plugin() {
    if (active_.load()) plugin_->deactivate();
    plugin_->set_gesture_sink(nullptr);
    if (handler_ != nullptr) unknown_of(handler_).release(handler_);
}

Plugin& Plugin::of(void* itf) { return *static_cast<Slot*>(itf)->owner; }

// ---------------------------------------------------------------------------
// FUnknown

tresult Plugin::query_interface(TuidPtr iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    void* found = nullptr;
    // IPluginBase is the common base of the component and the controller;
    // hosts asking for it get the component, like for FUnknown.
    if (FUnknown::iid.matches(iid) || IPluginBase::iid.matches(iid) || IComponent::iid.matches(iid))
        found = &component_;
    else if (IAudioProcessor::iid.matches(iid))
        found = &processor_;
    else if (IEditController::iid.matches(iid))
        found = &controller_;
    *obj = found;
    if (found == nullptr) return kNoInterface;
    add_ref();
    return kResultOk;
}

uint32_t Plugin::add_ref() { return refs_.fetch_add(1) + 1; }

uint32_t Plugin::release() {
    const uint32_t now = refs_.fetch_sub(1) - 1;
    if (now == 0) delete this;
    return now;
}

// ---------------------------------------------------------------------------
// IPluginBase. The host initializes the object once as component and maybe
// again as controller; both calls succeed, and so do both terminates.

tresult Plugin::initialize(FUnknown* context) {
    (void)context;  // the host application: accepted, not needed
    return kResultOk;
}

tresult Plugin::terminate() {
    check_.report_pending();
    if (active_.load()) set_active(0);
    return set_component_handler(nullptr);
}

// ---------------------------------------------------------------------------
// Gestures

void Plugin::begin_gesture(Param& p) {
    if (handler_ != nullptr) handler_->vtbl->begin_edit(handler_, p.hash_id());
}

void Plugin::perform(Param& p, float normalized) {
    if (std::isnan(normalized)) return;
    p.set_normalized(normalized);
    // The host records the value this write stored (clamped; a stepped one on its step).
    if (handler_ != nullptr)
        handler_->vtbl->perform_edit(handler_, p.hash_id(), p.stored_normalized(normalized));
}

void Plugin::end_gesture(Param& p) {
    if (handler_ != nullptr) handler_->vtbl->end_edit(handler_, p.hash_id());
}

}  // namespace tarn::fw::vst3
