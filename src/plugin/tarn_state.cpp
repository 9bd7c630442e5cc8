#include "plugin/tarn_state.h"

#include "framework/state/document.h"
#include "plugin/tarn_params.h"

namespace tarn {

std::string state_document(const TarnParams& params) {
    return fw::state::write_document(params, state_version);
}

bool save_clap_state(const TarnParams& params, const fw::state::WriteFn& write) {
    return fw::state::save_clap(params, state_version, write);
}

bool load_clap_state(TarnParams& params, const fw::state::ReadFn& read,
                     const fw::state::AppliedFn& applied) {
    return fw::state::load_clap(params, read, applied);
}

bool save_vst3_state(const TarnParams& params, const fw::state::Vst3Stream& stream) {
    return fw::state::save_vst3(params, state_version, stream);
}

bool load_vst3_state(TarnParams& params, const fw::state::Vst3Stream& stream,
                     const fw::state::AppliedFn& applied) {
    return fw::state::load_vst3(params, stream, applied);
}

}  // namespace tarn
