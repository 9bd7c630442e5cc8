#include "framework/params/choice_param.h"

#include "framework/params/parsers.h"

#include <algorithm>
#include <cmath>

namespace tarn::fw {

ChoiceParam::ChoiceParam(std::string id, std::string name, std::vector<std::string> variants,
                         int32_t default_index)
    : Param(std::move(id), std::move(name), ParamKind::choice, {}, false),
      variants_(variants.empty() ? std::vector<std::string>{std::string{}} : std::move(variants)),
      default_index_(std::clamp(default_index, 0, static_cast<int32_t>(variants_.size()) - 1)),
      index_(default_index_) {}

int32_t ChoiceParam::index() const {
    if (modulation() == 0.0f) return unmodulated();
    return index_of(effective_normalized());
}

void ChoiceParam::set_plain(int32_t index) {
    // A saved index outside the list (a damaged or newer project) takes the nearest
    // variant, the one its clamped normalized value shows hosts: what hosts show, what
    // the engine runs and what the next save writes stay one value.
    const int32_t i = std::clamp(index, 0, step_count());
    index_.store(i, std::memory_order_relaxed);
}

int32_t ChoiceParam::step_count() const { return static_cast<int32_t>(variants_.size()) - 1; }

float ChoiceParam::default_normalized() const { return normalized_of_index(default_index_); }

void ChoiceParam::set_normalized(float normalized) {
    if (std::isnan(normalized)) return;
    set_plain(index_of(normalized));
}

std::string ChoiceParam::text(float normalized, bool) const {
    return variants_[static_cast<std::size_t>(index_of(normalized))];
}

std::optional<float> ChoiceParam::parse(std::string_view text) const {
    const auto i = parse_choice(text, variants_);
    if (!i) return std::nullopt;
    return normalized_of_index(*i);
}

float ChoiceParam::plain_of(float normalized) const {
    return static_cast<float>(index_of(normalized));
}

float ChoiceParam::normalized_of(float plain) const {
    if (!(plain >= 0.0f)) return 0.0f; // also NaN
    const float last = static_cast<float>(step_count());
    return normalized_of_index(static_cast<int32_t>(std::round(std::min(plain, last))));
}

int32_t ChoiceParam::index_of(float normalized) const {
    const float n = normalized >= 0.0f ? std::min(normalized, 1.0f) : 0.0f; // NaN gives 0
    const int32_t last = step_count();
    const auto i = static_cast<int32_t>(std::round(n * static_cast<float>(last)));
    return std::clamp(i, 0, last);
}

float ChoiceParam::normalized_of_index(int32_t index) const {
    const int32_t last = step_count();
    if (last <= 0) return 0.0f;
    return std::clamp(static_cast<float>(index) / static_cast<float>(last), 0.0f, 1.0f);
}

} // namespace tarn::fw
