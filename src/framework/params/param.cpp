#include "framework/params/param.h"

#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "framework/params/toggle_param.h"

#include <algorithm>
#include <cmath>

namespace tarn::fw {

Param::Param(std::string id, std::string name, ParamKind kind, std::string unit, bool is_bypass)
    : id_(std::move(id)), name_(std::move(name)), unit_(std::move(unit)),
      hash_id_(param_hash(id_)), kind_(kind), is_bypass_(is_bypass) {}

void Param::set_modulation(float offset) {
    // A NaN offset would poison every effective value; hosts that send one get none.
    modulation_.store(std::isnan(offset) ? 0.0f : offset, std::memory_order_relaxed);
}

float Param::stored_normalized(float normalized) const {
    if (std::isnan(normalized)) return normalized;
    if (step_count() > 0) return normalized_of(plain_of(normalized));
    return std::clamp(normalized, 0.0f, 1.0f);
}

float Param::effective_normalized() const {
    return std::clamp(normalized() + modulation(), 0.0f, 1.0f);
}

FloatParam* Param::as_float() {
    return kind_ == ParamKind::continuous ? static_cast<FloatParam*>(this) : nullptr;
}
const FloatParam* Param::as_float() const {
    return kind_ == ParamKind::continuous ? static_cast<const FloatParam*>(this) : nullptr;
}
ToggleParam* Param::as_toggle() {
    return kind_ == ParamKind::toggle ? static_cast<ToggleParam*>(this) : nullptr;
}
const ToggleParam* Param::as_toggle() const {
    return kind_ == ParamKind::toggle ? static_cast<const ToggleParam*>(this) : nullptr;
}
ChoiceParam* Param::as_choice() {
    return kind_ == ParamKind::choice ? static_cast<ChoiceParam*>(this) : nullptr;
}
const ChoiceParam* Param::as_choice() const {
    return kind_ == ParamKind::choice ? static_cast<const ChoiceParam*>(this) : nullptr;
}

} // namespace tarn::fw
