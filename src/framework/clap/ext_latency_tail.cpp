// "clap.latency" and "clap.tail": the plug-in adds no delay and rings on for
// no time after its input stops.

#include "framework/clap/abi/ext/latency.h"
#include "framework/clap/abi/ext/tail.h"
#include "framework/clap/extensions.h"

namespace tarn::fw::clap {
namespace {

uint32_t no_samples(const Plugin*) { return 0; }

constexpr PluginLatency latency{&no_samples};
constexpr PluginTail tail{&no_samples};

}  // namespace

const void* latency_extension() { return &latency; }
const void* tail_extension() { return &tail; }

}  // namespace tarn::fw::clap
