#include "editor/state/analysis_state.h"

#include <utility>

#include "dsp/limiter.h"

namespace tarn::editor {

AnalysisState::AnalysisState(std::shared_ptr<TarnParams> params, std::shared_ptr<MeterFeed> feed)
    : params_(std::move(params)), feed_(std::move(feed)) {}

float AnalysisState::drain() {
    feed_->try_drain([this](const MeterRecord& r) { history_.push(r); });
    return feed_->sample_rate();
}

std::optional<MeterRecord> AnalysisState::latest() const {
    if (history_.empty()) return std::nullopt;
    return history_.tail(1).front();
}

const BurstResponse& AnalysisState::burst_response(const dsp::LimiterSettings& s) {
    const dsp::EnvelopeSettings key = dsp::envelope_settings(s);
    if (!bursts_ || !(bursts_->key == key)) bursts_ = BurstResponse::simulate(key);
    return *bursts_;
}

} // namespace tarn::editor
