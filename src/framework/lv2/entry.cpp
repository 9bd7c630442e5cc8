#include "framework/lv2/entry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/lv2/identity.h"
#include "framework/lv2/instance.h"

namespace tarn::fw::lv2 {
namespace {

// Host calls are C calls: no exception may cross them.
template <class R, class F> R or_failed(R failed, F&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

const std::vector<LV2_Descriptor>& descriptors();

Lv2Instance* from(LV2_Handle handle) { return static_cast<Lv2Instance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor* desc, double sample_rate, const char*,
                       const LV2_Feature* const* features) {
    const std::vector<LV2_Descriptor>& all = descriptors();
    if (desc < all.data() || desc >= all.data() + all.size()) return nullptr;
    const auto layout = static_cast<uint32_t>(desc - all.data());
    return or_failed<LV2_Handle>(nullptr, [&] {
        return Lv2Instance::create(plugin_description(), layout, sample_rate, features).release();
    });
}

void connect_port(LV2_Handle h, uint32_t port, void* data) {
    if (h != nullptr) from(h)->connect_port(port, data);
}

void activate(LV2_Handle h) {
    if (h == nullptr) return;
    // Without memory for a new engine the instance stays inactive: run() is silent.
    or_failed(false, [h] {
        from(h)->activate();
        return true;
    });
}

void run(LV2_Handle h, uint32_t frames) {
    if (h != nullptr) from(h)->run(frames);
}

void deactivate(LV2_Handle h) {
    if (h != nullptr) from(h)->deactivate();
}

void cleanup(LV2_Handle h) { delete from(h); }

LV2_State_Status save(LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle,
                      uint32_t, const LV2_Feature* const*) {
    if (h == nullptr) return LV2_STATE_ERR_UNKNOWN;
    return or_failed(LV2_STATE_ERR_UNKNOWN, [&] { return from(h)->save(store, handle); });
}

LV2_State_Status restore(LV2_Handle h, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle handle, uint32_t, const LV2_Feature* const*) {
    if (h == nullptr) return LV2_STATE_ERR_UNKNOWN;
    return or_failed(LV2_STATE_ERR_UNKNOWN, [&] { return from(h)->restore(retrieve, handle); });
}

constexpr LV2_State_Interface state_interface{&save, &restore};

const void* extension_data(const char* uri) {
    if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0) return &state_interface;
    return nullptr;
}

const std::vector<LV2_Descriptor>& descriptors() {
    static const std::vector<LV2_Descriptor> all = [] {
        std::vector<LV2_Descriptor> d;
        const PluginIdentity& id = plugin_description().identity;
        if (id.lv2 == nullptr) return d;
        const std::size_t n = std::min(id.layouts.size(), id.lv2->uris.size());
        for (std::size_t i = 0; i < n; ++i) {
            d.push_back({id.lv2->uris[i], &instantiate, &connect_port, &activate, &run,
                         &deactivate, &cleanup, &extension_data});
        }
        return d;
    }();
    return all;
}

}  // namespace

const LV2_Descriptor* descriptor(uint32_t index) {
    return or_failed<const LV2_Descriptor*>(nullptr, [index] {
        const std::vector<LV2_Descriptor>& all = descriptors();
        return index < all.size() ? &all[index] : nullptr;
    });
}

}  // namespace tarn::fw::lv2
