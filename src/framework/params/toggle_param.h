#pragma once

#include "framework/params/param.h"

namespace tarn::fw {

// A switch: off (normalized 0) or on (normalized 1); on whenever normalized > 0.5.
class ToggleParam final : public Param {
public:
    ToggleParam(std::string id, std::string name, bool default_on, bool is_bypass = false);

    // Effective state (with host modulation). [thread-safe]
    bool value() const;
    bool unmodulated() const { return on_.load(std::memory_order_relaxed); }
    bool default_value() const { return default_on_; }
    // Direct set (state loading). [thread-safe]
    void set_plain(bool on);

    int32_t step_count() const override { return 1; }
    // 0 or 1, read from the one stored word. [thread-safe]
    float normalized() const override { return unmodulated() ? 1.0f : 0.0f; }
    float default_normalized() const override { return default_on_ ? 1.0f : 0.0f; }
    void set_normalized(float normalized) override;
    // "On" / "Off"; a toggle has no unit.
    std::string text(float normalized, bool with_unit) const override;
    // "on" or "true" in any case is on; any other text is off. Never rejects.
    std::optional<float> parse(std::string_view text) const override;
    float plain_of(float normalized) const override;
    float normalized_of(float plain) const override;
    float default_plain() const override { return default_normalized(); }

private:
    bool default_on_;
    std::atomic<bool> on_;  // unmodulated state; the normalized value is derived from it
};

} // namespace tarn::fw
