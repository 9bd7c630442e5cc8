#include "framework/lv2/ui_gestures.h"

#include <algorithm>
#include <cmath>

#include "framework/params/param_set.h"

namespace tarn::fw::lv2 {

float port_value_of(const Param& param, float normalized) {
    const float plain = param.plain_of(normalized);
    // The host's bypass is the "enabled" port: 1 while processing.
    if (param.is_bypass() && param.kind() == ParamKind::toggle) return plain > 0.5f ? 0.0f : 1.0f;
    return plain;
}

UiGestures::UiGestures(ParamSet& params, LV2UI_Write_Function write, LV2UI_Controller controller,
                       const LV2UI_Touch* touch)
    : params_(params), write_(write), controller_(controller), touch_(touch) {}

std::optional<uint32_t> UiGestures::port_of(const Param& p) const {
    const auto all = params_.all();
    const auto it = std::find(all.begin(), all.end(), &p);
    if (it == all.end()) return std::nullopt;
    return static_cast<uint32_t>(it - all.begin());
}

void UiGestures::begin_gesture(Param& p) {
    const auto port = port_of(p);
    if (port && touch_ != nullptr) touch_->touch(touch_->handle, *port, true);
}

void UiGestures::perform(Param& p, float normalized) {
    const auto port = port_of(p);
    if (!port || std::isnan(normalized)) return;
    p.set_normalized(normalized);
    // The host gets the value this write stored (clamped, on its step).
    const float value = port_value_of(p, p.stored_normalized(normalized));
    if (write_ != nullptr) write_(controller_, *port, sizeof(float), 0, &value);
}

void UiGestures::end_gesture(Param& p) {
    const auto port = port_of(p);
    if (port && touch_ != nullptr) touch_->touch(touch_->handle, *port, false);
}

}  // namespace tarn::fw::lv2
