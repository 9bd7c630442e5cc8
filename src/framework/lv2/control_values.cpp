#include "framework/lv2/control_values.h"

#include <cmath>

#include "framework/params/float_param.h"

namespace tarn::fw::lv2 {

ControlRange control_range(const Param& param) {
    switch (param.kind()) {
    case ParamKind::continuous: {
        const FloatParam& p = *param.as_float();
        return {p.range().min, p.range().max, p.default_value()};
    }
    case ParamKind::toggle: {
        const bool on = param.default_normalized() > 0.5f;
        return {0.0f, 1.0f, on != param.is_bypass() ? 1.0f : 0.0f};
    }
    case ParamKind::choice:
        return {0.0f, static_cast<float>(param.step_count()), param.default_plain()};
    }
    return {};
}

std::optional<float> normalized_of_port(const Param& param, float port_value) {
    if (!std::isfinite(port_value)) return std::nullopt;
    if (param.kind() == ParamKind::toggle) {
        const bool on = (port_value > 0.5f) != param.is_bypass();
        return on ? 1.0f : 0.0f;
    }
    return param.normalized_of(port_value);
}

}  // namespace tarn::fw::lv2
