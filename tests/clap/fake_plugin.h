#pragma once
// A small plug-in linked into the test executable, carried by the CLAP layer
// in process, so tests can reach what no host call reaches (the gesture sink
// an editor uses) and see what the layer forwards.

#include "framework/clap/abi/entry.h"
#include "framework/gesture.h"
#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "framework/params/param_set.h"

namespace fake {

struct Params : tarn::fw::ParamSet {
    Params();
    tarn::fw::FloatParam gain;   // -12..12 dB, step 0.01
    tarn::fw::ChoiceParam shape; // "Soft", "Hard", "Fold"
    tarn::fw::ChoiceParam voice; // "A", "B", "C", "D"; default "B" (1/3 is no exact float)
};

// What the CLAP layer forwarded to the last created instance.
struct Seen {
    int activations = 0;
    double sample_rate = 0.0;
    uint32_t channels = 0;
    int resets = 0;
    int blocks = 0;
    int states_loaded = 0;
    Params* params = nullptr;
    tarn::fw::GestureSink* sink = nullptr;
};
extern Seen seen;

// The layer's entry record, as the module would export it.
const tarn::fw::clap::PluginEntry& entry();

}  // namespace fake
