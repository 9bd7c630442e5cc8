#pragma once
// Everything the editor's views show, gathered once per editor frame: the meter records the
// audio thread publishes, the settings built from the current parameter values, and the
// envelope limiter's burst responses; plus the small memories the views keep between frames.
//
// One per plug-in instance, living as long as it, across any number of editor windows.
// Every call: [main-thread] (the editor's thread, under the editor state's mutex).

#include <cstddef>
#include <memory>
#include <optional>
#include <ranges>
#include <span>

#include "dsp/limiter_settings.h"
#include "editor/state/analysis_memory.h"
#include "editor/state/burst_response.h"
#include "editor/state/meter_history.h"
#include "plugin/limiter_settings_from_params.h"
#include "plugin/meter_feed.h"
#include "plugin/tarn_params.h"

namespace tarn::editor {

class AnalysisState {
  public:
    static constexpr std::size_t history_capacity = MeterHistory::capacity;

    // Records newest first, viewed in place.
    using NewestFirst = std::ranges::reverse_view<std::span<const MeterRecord>>;

    // Both handles non-null. Reserves the whole history; nothing after this allocates
    // except a burst simulation.
    AnalysisState(std::shared_ptr<TarnParams> params, std::shared_ptr<MeterFeed> feed);

    // Moves every record waiting in the feed into the history, when the feed's lock is free
    // (it is only tried: a held lock leaves the history as it is for this frame), and
    // returns the published sample rate in Hz. Allocates nothing and never waits.
    float drain();

    // The settings record of this frame, by the processor's own conversion of the current
    // parameter values.
    dsp::LimiterSettings settings() const { return limiter_settings_from_params(*params_); }

    std::size_t size() const { return history_.size(); }
    // The newest record; none while the history is empty.
    std::optional<MeterRecord> latest() const;
    // Up to n newest records, newest first. Valid until the next drain.
    NewestFirst newest(std::size_t n) const { return NewestFirst(history_.tail(n)); }
    // Up to n newest records, oldest first. Valid until the next drain.
    std::span<const MeterRecord> tail(std::size_t n) const { return history_.tail(n); }

    // The burst responses for the envelope group of s: simulated again only when one of its
    // five fields differs (exactly) from the cached one, else the cache as it is.
    const BurstResponse& burst_response(const dsp::LimiterSettings& s);

    AnalysisMemory& memory() { return memory_; }
    const AnalysisMemory& memory() const { return memory_; }
    TarnParams& params() const { return *params_; }

  private:
    std::shared_ptr<TarnParams> params_;  // shared with the processor and the host layer
    std::shared_ptr<MeterFeed> feed_;     // consumer end of the meter ring
    MeterHistory history_;                // the newest 1500 records
    std::optional<BurstResponse> bursts_; // none until the first frame asks
    AnalysisMemory memory_;               // the views' memories
};

} // namespace tarn::editor
