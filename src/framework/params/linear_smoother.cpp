#include "framework/params/linear_smoother.h"

#include <cmath>
#include <limits>

namespace tarn::fw {

LinearSmoother::LinearSmoother(float ramp_ms, float value)
    : ramp_ms_(ramp_ms), current_(value), target_(value) {}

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
    steps_left_.store(0, std::memory_order_release);
    current_.store(target_.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void LinearSmoother::set_target(float target) {
    target_.store(target, std::memory_order_relaxed);
    const int32_t n = ramp_steps_.load(std::memory_order_relaxed);
    if (n <= 0) {
        steps_left_.store(0, std::memory_order_release);
        current_.store(target, std::memory_order_relaxed);
        return;
    }
    // The increment is fixed once per target; the last step lands on the target.
    const float from = current_.load(std::memory_order_relaxed);
    step_.store((target - from) / static_cast<float>(n), std::memory_order_relaxed);
    steps_left_.store(n, std::memory_order_release);
}

float LinearSmoother::next() {
    int32_t left = steps_left_.load(std::memory_order_acquire);
    if (left <= 0) return current_.load(std::memory_order_relaxed);
    const float value = left == 1 ? target_.load(std::memory_order_relaxed)
                                  : current_.load(std::memory_order_relaxed) +
                                        step_.load(std::memory_order_relaxed);
    current_.store(value, std::memory_order_relaxed);
    // A target set meanwhile has stored a fresh count: keep it rather than count it down.
    steps_left_.compare_exchange_strong(left, left - 1, std::memory_order_acq_rel);
    return value;
}

} // namespace tarn::fw
