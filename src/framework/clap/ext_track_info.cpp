// "clap.track-info/1": the host may tell us about the track; nothing the
// plug-in does depends on it, so a change is acknowledged and ignored.

#include "framework/clap/abi/ext/track_info.h"
#include "framework/clap/extensions.h"

namespace tarn::fw::clap {
namespace {

void changed(const Plugin*) {}

constexpr PluginTrackInfo track_info{&changed};

}  // namespace

const void* track_info_extension() { return &track_info; }

}  // namespace tarn::fw::clap
