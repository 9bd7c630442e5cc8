#pragma once

#include "framework/params/float_range.h"
#include "framework/params/linear_smoother.h"
#include "framework/params/param.h"

#include <bit>
#include <cstdint>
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

// A continuous parameter: a 32-bit plain value in a range. The unmodulated plain value
// and its normalized value are one 64-bit word, so every write replaces both at once.
class FloatParam final : public Param {
public:
    explicit FloatParam(FloatParamInfo info);

    // Effective plain value: the unmodulated value while the modulation offset is 0,
    // otherwise the effective normalized value mapped back and snapped. [thread-safe]
    float value() const;
    float unmodulated() const { return plain_of_word(word_.load(std::memory_order_relaxed)); }
    float default_value() const { return info_.default_value; }
    // Direct set (state loading): clamped into the range but not snapped; its
    // normalized value follows. A value that is not finite is ignored. [thread-safe]
    void set_plain(float plain);

    const FloatRange& range() const { return info_.range; }
    float step() const { return info_.step; }
    // Formatter text of a plain value, without the unit. [thread-safe, never audio-thread]
    std::string format(float plain) const;

    // The smoother is the audio thread's: writers never touch it. Once per block the
    // audio thread hands it the parameter's current value (follow_value), so the ramp
    // always heads for the value every other view shows.
    bool has_smoother() const { return info_.smoothing_ms > 0.0f; }
    LinearSmoother& smoother() { return smoother_; }
    const LinearSmoother& smoother() const { return smoother_; }
    // The ramp heads for value(), or jumps to it when a jump was asked for. [audio-thread]
    void follow_value();
    // The next follow_value() jumps instead of ramping (a loaded state). [thread-safe]
    void request_jump() { jump_.store(true, std::memory_order_release); }
    // Activation: the ramp length for this rate, and the smoother at value() with no
    // ramp. [main-thread & !processing]
    void reset_smoother(float sample_rate);

    int32_t step_count() const override { return 0; }
    float normalized() const override {
        return normalized_of_word(word_.load(std::memory_order_relaxed));
    }
    float default_normalized() const override;
    void set_normalized(float normalized) override;
    std::string text(float normalized, bool with_unit) const override;
    // The stored plain value itself (a directly set value need not lie on a step).
    std::string value_text(bool with_unit) const override;
    std::optional<float> parse(std::string_view text) const override;
    float plain_of(float normalized) const override;
    float normalized_of(float plain) const override;
    float default_plain() const override { return info_.default_value; }

private:
    // The value word: plain value's bits low, normalized value's bits high.
    static uint64_t pack(float plain, float normalized) {
        return static_cast<uint64_t>(std::bit_cast<uint32_t>(plain)) |
               (static_cast<uint64_t>(std::bit_cast<uint32_t>(normalized)) << 32);
    }
    static float plain_of_word(uint64_t w) { return std::bit_cast<float>(static_cast<uint32_t>(w)); }
    static float normalized_of_word(uint64_t w) {
        return std::bit_cast<float>(static_cast<uint32_t>(w >> 32));
    }

    FloatParamInfo info_;
    std::atomic<uint64_t> word_;     // unmodulated plain and normalized value, see pack()
    std::atomic<bool> jump_{false};  // set by state loading, cleared by the audio thread
    LinearSmoother smoother_;        // used only when has_smoother(); audio thread
    static_assert(std::atomic<uint64_t>::is_always_lock_free);
};

} // namespace tarn::fw
