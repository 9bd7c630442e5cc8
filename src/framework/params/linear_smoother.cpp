#include "framework/params/linear_smoother.h"

#include <cmath>
#include <limits>

namespace tarn::fw {

LinearSmoother::LinearSmoother(float ramp_ms, float value)
    : ramp_ms_(ramp_ms), target_(value), ramp_(pack(value, 0)) {}

void LinearSmoother::reset(float sample_rate) {
    const double steps = std::round(static_cast<double>(sample_rate) * ramp_ms_ / 1000.0);
    int32_t n = 0;
    if (steps > 0.0) // NaN and non-positive rates give no ramp
        n = steps < std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(steps)
                                                        : std::numeric_limits<int32_t>::max();
    ramp_steps_.store(n, std::memory_order_relaxed);
    reset();
}

void LinearSmoother::reset() {
    ramp_.store(pack(target_.load(std::memory_order_relaxed), 0), std::memory_order_relaxed);
}

void LinearSmoother::set_target(float target) {
    target_.store(target, std::memory_order_relaxed);
    const int32_t n = ramp_steps_.load(std::memory_order_relaxed);
    if (n <= 0) {
        ramp_.store(pack(target, 0), std::memory_order_relaxed);
        return;
    }
    // The increment is fixed once per target, from the value the ramp starts at; the
    // last step lands on the target.
    const float from = current();
    step_.store((target - from) / static_cast<float>(n), std::memory_order_relaxed);
    ramp_.store(pack(from, n), std::memory_order_relaxed);
}

float LinearSmoother::next() {
    const uint64_t ramp = ramp_.load(std::memory_order_relaxed);
    const int32_t left = left_of(ramp);
    if (left <= 0) return current_of(ramp);
    const float value = left == 1 ? target_.load(std::memory_order_relaxed)
                                  : current_of(ramp) + step_.load(std::memory_order_relaxed);
    ramp_.store(pack(value, left - 1), std::memory_order_relaxed);
    return value;
}

} // namespace tarn::fw
