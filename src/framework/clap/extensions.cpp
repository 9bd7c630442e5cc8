#include "framework/clap/extensions.h"

#include <cstring>

#include "framework/clap/abi.h"
#include "framework/log.h"

namespace tarn::fw::clap {
namespace {

struct Offered {
    const char* id;
    const void* (*table)();
};

const Offered offered[] = {
    {ext_audio_ports, &audio_ports_extension},
    {ext_audio_ports_config, &audio_ports_config_extension},
    {ext_latency, &latency_extension},
    {ext_params, &params_extension},
    {ext_remote_controls, &remote_controls_extension},
    {ext_render, &render_extension},
    {ext_state, &state_extension},
    {ext_tail, &tail_extension},
    {ext_track_info, &track_info_extension},
};

// Known to the protocol but of no use to an audio effect without notes:
// refused without a log line.
const char* const refused[] = {"clap.note-ports", "clap.voice-info"};

}  // namespace

const void* find_extension(const char* id) {
    if (id == nullptr) return nullptr;
    // strcmp matches byte for byte up to and including the terminating zero.
    for (const Offered& o : offered) {
        if (std::strcmp(id, o.id) == 0) return o.table();
    }
    for (const char* r : refused) {
        if (std::strcmp(id, r) == 0) return nullptr;
    }
    // Any thread may ask: the logger takes no lock and allocates nothing.
    log::trace("Host tried to query unknown extension ", id);
    return nullptr;
}

}  // namespace tarn::fw::clap
