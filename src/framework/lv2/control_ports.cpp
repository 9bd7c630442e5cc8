#include "framework/lv2/control_ports.h"

#include <bit>
#include <limits>

#include "framework/lv2/control_values.h"
#include "framework/params/param_set.h"

namespace tarn::fw::lv2 {

ControlPorts::ControlPorts(ParamSet& params)
    : params_(params),
      ports_(params.count(), nullptr),
      seen_(params.count(), std::numeric_limits<float>::quiet_NaN()),
      adopt_(new std::atomic<bool>[params.count()]) {
    for (std::size_t i = 0; i < ports_.size(); ++i) adopt_[i].store(false, std::memory_order_relaxed);
}

void ControlPorts::connect(uint32_t index, const float* data) noexcept {
    if (index < ports_.size()) ports_[index] = data;
}

void ControlPorts::adopt_next() noexcept {
    for (std::size_t i = 0; i < ports_.size(); ++i) adopt_[i].store(true, std::memory_order_release);
}

void ControlPorts::read() noexcept {
    const auto params = params_.all();
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        // A port connected only later adopts its first value then.
        if (ports_[i] == nullptr) continue;
        const float v = *ports_[i];
        const bool adopt = adopt_[i].load(std::memory_order_relaxed) &&
                           adopt_[i].exchange(false, std::memory_order_acquire);
        // Bit equality: a NaN the host keeps sending is no change either.
        if (std::bit_cast<uint32_t>(v) == std::bit_cast<uint32_t>(seen_[i])) continue;
        seen_[i] = v;
        if (adopt) continue;
        // A value that asks for the one in force writes nothing: mapped back
        // it could land an ulp away from a default or a loaded value.
        const std::optional<float> n = normalized_of_port(*params[i], v);
        if (n && *n != params[i]->normalized()) params[i]->set_normalized(*n);
    }
}

}  // namespace tarn::fw::lv2
