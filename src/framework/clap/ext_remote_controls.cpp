// "clap.remote-controls/2": offered so controllers do not guess a mapping,
// with no pages.

#include "framework/clap/abi/ext/remote_controls.h"
#include "framework/clap/extensions.h"

namespace tarn::fw::clap {
namespace {

uint32_t page_count(const Plugin*) { return 0; }

bool get_page(const Plugin*, uint32_t, RemoteControlsPage*) { return false; }

constexpr PluginRemoteControls remote_controls{&page_count, &get_page};

}  // namespace

const void* remote_controls_extension() { return &remote_controls; }

}  // namespace tarn::fw::clap
