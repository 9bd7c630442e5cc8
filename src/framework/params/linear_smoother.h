#pragma once

#include <atomic>
#include <cstdint>

namespace tarn::fw {

// A linear ramp toward the latest target, one step per sample. The audio thread calls
// next(); targets (host, editor) and resets (activation, state load) come from other
// threads, so every field is its own atomic word.
class LinearSmoother {
public:
    explicit LinearSmoother(float ramp_ms = 0.0f, float value = 0.0f);

    // [any thread, not concurrently with next()] Ramp length = round(fs * ramp_ms / 1000)
    // steps; the value jumps to the target with no ramp.
    void reset(float sample_rate);
    // Jump to the target, keeping the ramp length.
    void reset();

    // [any thread] New target: the ramp restarts from the current value and lands on
    // the target exactly after ramp_steps() steps; with no steps the value jumps.
    void set_target(float target);

    // [audio thread] Advance one step and return the new current value.
    float next();

    float current() const { return current_.load(std::memory_order_relaxed); }
    float target() const { return target_.load(std::memory_order_relaxed); }
    int32_t ramp_steps() const { return ramp_steps_.load(std::memory_order_relaxed); }
    int32_t steps_left() const { return steps_left_.load(std::memory_order_acquire); }
    float ramp_ms() const { return ramp_ms_; }

private:
    float ramp_ms_;                        // ramp duration, ms
    std::atomic<int32_t> ramp_steps_{0};   // steps per ramp at the current sample rate
    std::atomic<int32_t> steps_left_{0};   // steps until the target is reached
    std::atomic<float> step_{0.0f};        // increment per step, set with each target
    std::atomic<float> current_;           // smoothed value
    std::atomic<float> target_;            // where the ramp ends
};

} // namespace tarn::fw
