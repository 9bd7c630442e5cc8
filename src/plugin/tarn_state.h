#pragma once
// Tarn's saved state: the framework's document and framings over TarnParams,
// stamped with the running version. Hosts reach these through the protocol
// layers; tests, tools and fuzz targets call them directly.

#include "framework/state/framing.h"

#include <string>
#include <string_view>

namespace tarn {

class TarnParams;

// Written into every saved state; never read back (old states load alike).
inline constexpr std::string_view state_version = TARN_VERSION;

// The document alone, as VST3 stores it.
std::string state_document(const TarnParams& params);

bool save_clap_state(const TarnParams& params, const fw::state::WriteFn& write);
bool load_clap_state(TarnParams& params, const fw::state::ReadFn& read,
                     const fw::state::AppliedFn& applied = {});
bool save_vst3_state(const TarnParams& params, const fw::state::Vst3Stream& stream);
bool load_vst3_state(TarnParams& params, const fw::state::Vst3Stream& stream,
                     const fw::state::AppliedFn& applied = {});

}  // namespace tarn
