#include "framework/clap/input_events.h"

#include <cmath>

#include "framework/clap/param_values.h"
#include "framework/params/param_set.h"

namespace tarn::fw::clap {
namespace {

// The event as T, or null when the host's event is too short to be one.
template <class T> const T* as(const EventHeader& h) {
    return h.size >= sizeof(T) ? reinterpret_cast<const T*>(&h) : nullptr;
}

void apply(ParamSet& params, const EventHeader& h) noexcept {
    if (h.space_id != core_event_space) return;
    if (h.type == event_param_value) {
        const auto* e = as<EventParamValue>(h);
        if (e == nullptr || !std::isfinite(e->value)) return;
        if (Param* p = params.find_by_hash(e->param_id)) {
            // A smoothed parameter takes this as its new target.
            p->set_normalized(normalized_value(*p, e->value));
        }
    } else if (h.type == event_param_mod) {
        const auto* e = as<EventParamMod>(h);
        if (e == nullptr || !std::isfinite(e->amount)) return;
        if (Param* p = params.find_by_hash(e->param_id)) {
            p->set_modulation(normalized_value(*p, e->amount));
        }
    }
}

}  // namespace

void apply_input_events(ParamSet& params, const InputEvents* in) noexcept {
    if (in == nullptr || in->size == nullptr || in->get == nullptr) return;
    const uint32_t n = in->size(in);
    for (uint32_t i = 0; i < n; ++i) {
        if (const EventHeader* h = in->get(in, i)) apply(params, *h);
    }
}

}  // namespace tarn::fw::clap
