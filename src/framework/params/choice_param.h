#pragma once

#include "framework/params/param.h"

#include <span>
#include <vector>

namespace tarn::fw {

// One of a fixed, ordered list of variants. The index is the variant's identity (it is
// what saved state and automation store): lists may only grow at the end.
class ChoiceParam final : public Param {
public:
    ChoiceParam(std::string id, std::string name, std::vector<std::string> variants,
                int32_t default_index = 0);

    // Effective index (with host modulation), always in 0..n-1. [thread-safe]
    int32_t index() const;
    int32_t unmodulated() const { return index_.load(std::memory_order_relaxed); }
    int32_t default_index() const { return default_index_; }
    // Direct set (state loading): an index outside 0..n-1 is clamped to the nearest
    // variant. [thread-safe]
    void set_plain(int32_t index);
    std::span<const std::string> variants() const { return variants_; }

    // Effective index as an enum whose values are the indices. [thread-safe]
    template <class E> E as() const { return static_cast<E>(index()); }

    int32_t step_count() const override;
    // index / (n - 1), read from the one stored word. [thread-safe]
    float normalized() const override { return normalized_of_index(unmodulated()); }
    float default_normalized() const override;
    void set_normalized(float normalized) override;
    // The variant's display name; a choice has no unit.
    std::string text(float normalized, bool with_unit) const override;
    // Exact, case-sensitive match of a display name (blanks around it trimmed).
    std::optional<float> parse(std::string_view text) const override;
    float plain_of(float normalized) const override;
    float normalized_of(float plain) const override;
    float default_plain() const override { return static_cast<float>(default_index_); }

private:
    int32_t index_of(float normalized) const;
    float normalized_of_index(int32_t index) const;

    std::vector<std::string> variants_;
    int32_t default_index_;
    std::atomic<int32_t> index_;  // unmodulated index; the normalized value is derived from it
};

} // namespace tarn::fw
