#include "framework/params/toggle_param.h"

#include "framework/params/parsers.h"

#include <cmath>

namespace tarn::fw {

ToggleParam::ToggleParam(std::string id, std::string name, bool default_on, bool is_bypass)
    : Param(std::move(id), std::move(name), ParamKind::toggle, {}, is_bypass),
      default_on_(default_on), on_(default_on) {}

bool ToggleParam::value() const {
    if (modulation() == 0.0f) return unmodulated();
    return effective_normalized() > 0.5f;
}

void ToggleParam::set_plain(bool on) { on_.store(on, std::memory_order_relaxed); }

void ToggleParam::set_normalized(float normalized) {
    if (std::isnan(normalized)) return;
    set_plain(normalized > 0.5f);
}

std::string ToggleParam::text(float normalized, bool) const {
    return normalized > 0.5f ? "On" : "Off";
}

std::optional<float> ToggleParam::parse(std::string_view text) const {
    return parse_toggle(text) ? 1.0f : 0.0f;
}

float ToggleParam::plain_of(float normalized) const { return normalized > 0.5f ? 1.0f : 0.0f; }

float ToggleParam::normalized_of(float plain) const { return plain > 0.5f ? 1.0f : 0.0f; }

} // namespace tarn::fw
