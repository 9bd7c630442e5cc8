#pragma once

#include "framework/params/param.h"

#include <span>
#include <string>
#include <vector>

namespace tarn::fw {

class FloatParam;

// An ordered set of parameters: the order hosts enumerate them in. The set refers to
// parameters owned elsewhere (usually members of a derived class), so it is neither
// copied nor moved. Its list is fixed once construction ends, so every lookup below
// may run on any thread.
class ParamSet {
public:
    // One enumerated parameter: id, the parameter, and its group path ("" = root).
    struct Entry {
        std::string_view id;
        Param& param;
        std::string_view group;
    };

    ParamSet() = default;
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;
    virtual ~ParamSet() = default;

    // [thread-safe]
    std::span<Param* const> all() const { return params_; }
    std::size_t count() const { return params_.size(); }
    // Allocates. [thread-safe, never audio-thread]
    std::vector<Entry> entries() const;
    // Linear searches; no allocation. [thread-safe]
    Param* find_by_hash(uint32_t hash_id) const;
    Param* find_by_id(std::string_view id) const;

    // Activation: every smoother's ramp length for this rate, and each smoother at its
    // parameter's value with no ramp. [main-thread & !processing]
    void reset_smoothers(float sample_rate);
    // A state was loaded: each smoother jumps to its parameter's value at the start of
    // the next block instead of ramping to it. [thread-safe]
    void request_smoother_jumps();
    // Start of a block, before its first sample and after its parameter events: each
    // smoother heads for its parameter's current value. Allocates nothing. [audio-thread]
    void follow_values();

protected:
    // Appends a parameter; it must outlive the set. [construction only]
    void add(Param& param, std::string group = {});

private:
    std::vector<Param*> params_;
    std::vector<std::string> groups_;
    std::vector<FloatParam*> smoothed_;  // the continuous parameters with a smoother
};

} // namespace tarn::fw
