#pragma once
// An analysis state on a feed of its own, with the producer end in the test's hands.

#include <cstdint>
#include <memory>
#include <utility>

#include "editor/state/analysis_state.h"

namespace tarn::editor {

// A record whose every field is seq, so order and tearing both show.
inline MeterRecord stamped(std::uint32_t seq) {
    const float s = static_cast<float>(seq);
    return {s, s, s, s, s, s, s, s, s, s, s};
}

inline std::uint32_t seq_of(const MeterRecord& r) {
    return static_cast<std::uint32_t>(r.input_max);
}

struct AnalysisRig {
    AnalysisRig() : AnalysisRig(MeterRing::create()) {}

    // Pushes records first .. first + count - 1; false when the ring was full.
    bool push(std::uint32_t first, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (!producer.push(stamped(first + i))) return false;
        return true;
    }

    MeterRing::Producer producer;
    std::shared_ptr<TarnParams> params;
    std::shared_ptr<MeterFeed> feed;
    AnalysisState state;

  private:
    explicit AnalysisRig(std::pair<MeterRing::Producer, MeterRing::Consumer> ends)
        : producer(std::move(ends.first)), params(TarnParams::create()),
          feed(std::make_shared<MeterFeed>(std::move(ends.second))), state(params, feed) {}
};

} // namespace tarn::editor
