#pragma once

#include "framework/params/float_range.h"
#include "framework/params/linear_smoother.h"
#include "framework/params/param.h"

#include <functional>

namespace tarn::fw {

// Plain value -> text, without the unit.
using FloatFormatter = std::function<std::string(float plain)>;
// Text -> plain value (unclamped; the mapping clamps); nullopt rejects the text.
using FloatParser = std::function<std::optional<float>(std::string_view text)>;

// What a continuous parameter is, apart from where its value lives.
struct FloatParamInfo {
    std::string id;               // stable string id
    std::string name;             // display name
    float default_value = 0.0f;   // plain default
    FloatRange range{};           // range and mapping
    float step = 0.0f;            // snapping step of derived plain values; 0 = none
    std::string unit{};           // suffix with its leading blank, or empty
    FloatFormatter format{};      // empty: rounded to 2 decimals
    FloatParser parse{};          // empty: decimal number, unit stripped
    float smoothing_ms = 0.0f;    // linear smoother ramp length; 0 = not smoothed
};

// A continuous parameter: a 32-bit plain value in a range.
class FloatParam final : public Param {
public:
    explicit FloatParam(FloatParamInfo info);

    // Effective plain value: the unmodulated value while the modulation offset is 0,
    // otherwise the effective normalized value mapped back and snapped.
    float value() const;
    float unmodulated() const { return plain_.load(std::memory_order_relaxed); }
    float default_value() const { return info_.default_value; }
    // Direct set (state loading): clamped into the range but not snapped; its
    // normalized value follows. A value that is not finite is ignored.
    void set_plain(float plain);

    const FloatRange& range() const { return info_.range; }
    float step() const { return info_.step; }
    // Formatter text of a plain value, without the unit.
    std::string format(float plain) const;

    bool has_smoother() const { return info_.smoothing_ms > 0.0f; }
    // The ramp that follows value(); every change of the value sets its target.
    LinearSmoother& smoother() { return smoother_; }
    const LinearSmoother& smoother() const { return smoother_; }
    // The smoother jumps to value(); with a sample rate its ramp length is set as well.
    void reset_smoother(float sample_rate);
    void reset_smoother();

    int32_t step_count() const override { return 0; }
    float default_normalized() const override;
    void set_normalized(float normalized) override;
    void set_modulation(float offset) override;
    std::string text(float normalized, bool with_unit) const override;
    // The stored plain value itself (a directly set value need not lie on a step).
    std::string value_text(bool with_unit) const override;
    std::optional<float> parse(std::string_view text) const override;
    float plain_of(float normalized) const override;
    float normalized_of(float plain) const override;
    float default_plain() const override { return info_.default_value; }

private:
    void retarget();

    FloatParamInfo info_;
    std::atomic<float> plain_;  // unmodulated plain value
    LinearSmoother smoother_;   // used only when has_smoother()
};

} // namespace tarn::fw
