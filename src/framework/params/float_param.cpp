#include "framework/params/float_param.h"

#include "framework/params/formatters.h"
#include "framework/params/parsers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarn::fw {

namespace {

float to_float_saturated(double v) {
    constexpr double limit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -limit, limit));
}

} // namespace

FloatParam::FloatParam(FloatParamInfo info)
    : Param(info.id, info.name, ParamKind::continuous, info.unit, false), info_(std::move(info)),
      word_(pack(info_.default_value, info_.range.normalize(info_.default_value))),
      smoother_(info_.smoothing_ms, info_.default_value) {}

float FloatParam::value() const {
    const uint64_t w = word_.load(std::memory_order_relaxed);
    const float offset = modulation();
    if (offset == 0.0f) return plain_of_word(w);
    return plain_of(std::clamp(normalized_of_word(w) + offset, 0.0f, 1.0f));
}

void FloatParam::set_plain(float plain) {
    // Saved state is host-supplied bytes: a non-finite or out-of-range value must not
    // reach the engine, so it is dropped or clamped here (not snapped: it was exact).
    if (!std::isfinite(plain)) return;
    const float v = info_.range.clamp(plain);
    word_.store(pack(v, info_.range.normalize(v)), std::memory_order_relaxed);
}

void FloatParam::set_normalized(float normalized) {
    if (std::isnan(normalized)) return;
    const float n = std::clamp(normalized, 0.0f, 1.0f);
    word_.store(pack(plain_of(n), n), std::memory_order_relaxed);
}

void FloatParam::follow_value() {
    // The flag is read first: a value stored before the jump was asked for is seen.
    if (jump_.load(std::memory_order_relaxed) && jump_.exchange(false, std::memory_order_acquire)) {
        smoother_.set_target(value());
        smoother_.reset();
        return;
    }
    const float v = value();
    if (v != smoother_.target()) smoother_.set_target(v);
}

void FloatParam::reset_smoother(float sample_rate) {
    jump_.store(false, std::memory_order_relaxed);
    smoother_.set_target(value());
    smoother_.reset(sample_rate);
}

std::string FloatParam::format(float plain) const {
    return info_.format ? info_.format(plain) : format_rounded(plain, 2);
}

float FloatParam::default_normalized() const { return info_.range.normalize(info_.default_value); }

std::string FloatParam::text(float normalized, bool with_unit) const {
    std::string s = format(plain_of(normalized));
    if (with_unit) s += unit();
    return s;
}

std::string FloatParam::value_text(bool with_unit) const {
    std::string s = format(unmodulated());
    if (with_unit) s += unit();
    return s;
}

std::optional<float> FloatParam::parse(std::string_view text) const {
    std::optional<float> plain;
    if (info_.parse) {
        plain = info_.parse(text);
    } else if (const auto v = parse_with_unit(text, unit())) {
        plain = to_float_saturated(*v);
    }
    if (!plain || std::isnan(*plain)) return std::nullopt;
    return info_.range.normalize(*plain);
}

float FloatParam::plain_of(float normalized) const {
    return info_.range.snap(info_.range.unnormalize(normalized), info_.step);
}

float FloatParam::normalized_of(float plain) const { return info_.range.normalize(plain); }

} // namespace tarn::fw
