#include "framework/lv2/instance.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cstring>

#include "framework/lv2/audio_routing.h"
#include "framework/lv2/identity.h"
#include "framework/lv2/live_instances.h"
#include "framework/params/param_set.h"
#include "framework/sample_rate.h"

namespace tarn::fw::lv2 {
namespace {

const LV2_URID_Map* find_map(const LV2_Feature* const* features) {
    if (features == nullptr) return nullptr;
    for (; *features != nullptr; ++features) {
        const LV2_Feature& f = **features;
        if (f.URI != nullptr && std::strcmp(f.URI, LV2_URID__map) == 0) {
            const auto* map = static_cast<const LV2_URID_Map*>(f.data);
            return map != nullptr && map->map != nullptr ? map : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Lv2Instance> Lv2Instance::create(const PluginDescription& description,
                                                 uint32_t layout, double sample_rate,
                                                 const LV2_Feature* const* features) {
    const auto& layouts = description.identity.layouts;
    if (layout >= layouts.size() || layouts[layout].channels == 0) return nullptr;
    if (!is_usable_sample_rate(sample_rate)) return nullptr;
    return std::unique_ptr<Lv2Instance>(new Lv2Instance(description, layouts[layout].channels,
                                                        sample_rate, find_map(features)));
}

Lv2Instance::Lv2Instance(const PluginDescription& description, uint32_t channels,
                         double sample_rate, const LV2_URID_Map* map)
    : description_(description),
      instance_(description.create()),
      ports_{static_cast<uint32_t>(instance_->params().count()), channels},
      sample_rate_(sample_rate),
      controls_(instance_->params()),
      in_(channels, nullptr),
      out_(channels, nullptr),
      gather_in_(channels, nullptr),
      gather_done_(new bool[channels]) {
    // Without a map the plug-in still runs; only its state cannot be saved.
    if (map != nullptr) {
        string_type_ = map->map(map->handle, LV2_ATOM__String);
        state_key_ = map->map(map->handle, description.identity.lv2->state_key);
    }
    // Last: a UI may reach this instance only once it is whole.
    add_live_instance(this);
}

Lv2Instance::~Lv2Instance() {
    remove_live_instance(this);
    if (is_active()) {
        check_.on_main_thread("cleanup while active");
        deactivate();
    }
    check_.report_pending();
}

void Lv2Instance::connect_port(uint32_t port, void* data) noexcept {
    if (port < ports_.params) {
        controls_.connect(port, static_cast<const float*>(data));
    } else if (port < ports_.audio_out(0)) {
        in_[port - ports_.audio_in(0)] = static_cast<const float*>(data);
    } else if (port < ports_.count()) {
        out_[port - ports_.audio_out(0)] = static_cast<float*>(data);
    }
}

void Lv2Instance::activate() {
    check_.report_pending();
    if (is_active()) {
        check_.on_main_thread("activate while already active");
        return;
    }
    instance_->activate(sample_rate_, ports_.channels);
    // The same start as CLAP's start_processing: clean signal state.
    instance_->reset();
    first_block_ = true;
    active_.store(true, std::memory_order_release);
}

void Lv2Instance::deactivate() {
    check_.report_pending();
    if (!is_active()) {
        check_.on_main_thread("deactivate while inactive");
        return;
    }
    instance_->deactivate();
    active_.store(false, std::memory_order_release);
}

void Lv2Instance::silence_outputs(uint32_t frames) noexcept {
    for (float* out : out_)
        if (out != nullptr) std::fill_n(out, frames, 0.0f);
}

void Lv2Instance::run(uint32_t frames) noexcept {
    if (!is_active()) {
        check_.on_audio_thread("run while inactive");
        silence_outputs(frames);
        return;
    }
    // Once per block, before its first sample, as a block's host events are.
    controls_.read();
    if (frames == 0) return;
    const bool complete = std::none_of(in_.begin(), in_.end(), [](auto p) { return !p; }) &&
                          std::none_of(out_.begin(), out_.end(), [](auto p) { return !p; });
    if (!complete) {
        silence_outputs(frames);
        return;
    }
    std::copy(in_.begin(), in_.end(), gather_in_.begin());
    gather_inputs(gather_in_, out_, frames, {gather_done_.get(), out_.size()});
    if (first_block_) {
        // The first values arrive with the first block, not before activation
        // as under CLAP and VST3: the plug-in starts at them instead of
        // gliding there from what it was activated with.
        instance_->settle();
        first_block_ = false;
    }
    instance_->process(out_.data(), ports_.channels, frames);
}

}  // namespace tarn::fw::lv2
