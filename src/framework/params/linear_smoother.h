#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

namespace tarn::fw {

// A linear ramp toward the latest target, one step per sample. One writer: the audio
// thread sets targets, advances the ramp and jumps (its parameter hands it new values
// once per block); activation sets the ramp length on the main thread while nothing
// processes. Any thread may read: the current value and the steps left are one word.
class LinearSmoother {
public:
    explicit LinearSmoother(float ramp_ms = 0.0f, float value = 0.0f);

    // Ramp length = round(fs * ramp_ms / 1000) steps; the value jumps to the target with
    // no ramp. [main-thread & !processing]
    void reset(float sample_rate);
    // Jump to the target, keeping the ramp length. [audio-thread]
    void reset();

    // New target: the ramp restarts from the current value and lands on the target
    // exactly after ramp_steps() steps; with no steps the value jumps. [audio-thread]
    void set_target(float target);

    // Advance one step and return the new current value. [audio-thread]
    float next();

    // Reads. [thread-safe]
    float current() const { return current_of(ramp_.load(std::memory_order_acquire)); }
    float target() const { return target_.load(std::memory_order_relaxed); }
    int32_t ramp_steps() const { return ramp_steps_.load(std::memory_order_relaxed); }
    int32_t steps_left() const { return left_of(ramp_.load(std::memory_order_acquire)); }
    float ramp_ms() const { return ramp_ms_; }

private:
    // The ramp word: the smoothed value's bits low, the steps until the target high.
    static uint64_t pack(float current, int32_t left) {
        return static_cast<uint64_t>(std::bit_cast<uint32_t>(current)) |
               (static_cast<uint64_t>(static_cast<uint32_t>(left)) << 32);
    }
    static float current_of(uint64_t ramp) {
        return std::bit_cast<float>(static_cast<uint32_t>(ramp));
    }
    static int32_t left_of(uint64_t ramp) { return static_cast<int32_t>(ramp >> 32); }

    float ramp_ms_;                        // ramp duration, ms
    std::atomic<int32_t> ramp_steps_{0};   // steps per ramp at the current sample rate
    std::atomic<float> step_{0.0f};        // increment per step, set with each target
    std::atomic<float> target_;            // where the ramp ends
    std::atomic<uint64_t> ramp_;           // smoothed value and steps left, see pack()
    static_assert(std::atomic<uint64_t>::is_always_lock_free);
};

} // namespace tarn::fw
