// "clap.render": processing is the same in real time and offline, so both
// modes are accepted and nothing changes.

#include "framework/clap/abi/ext/render.h"
#include "framework/clap/extensions.h"

namespace tarn::fw::clap {
namespace {

bool has_hard_realtime_requirement(const Plugin*) { return false; }

bool set_mode(const Plugin*, int32_t mode) {
    return mode == render_realtime || mode == render_offline;
}

constexpr PluginRender render{&has_hard_realtime_requirement, &set_mode};

}  // namespace

const void* render_extension() { return &render; }

}  // namespace tarn::fw::clap
