#pragma once
// Tarn carried by the framework's CLAP, VST3 and LV2 layers inside this executable,
// so that the probe's hooks see every call those layers and the plug-in make,
// and so the tests can reach the gesture sink an editor would use.

#include <lv2/core/lv2.h>

#include "framework/gesture.h"

namespace tarn {
class TarnPlugin;
}

namespace tarn::in_process {

// What the layers handed the last instance they created.
struct Created {
    TarnPlugin* plugin = nullptr;
    fw::GestureSink* sink = nullptr;
};
extern Created created;

// The CLAP entry record and a fresh reference to the VST3 factory, as the
// module exports them.
const void* clap_entry();
void* vst3_factory();
// The LV2 descriptors (stereo, then mono), as the module's lv2_descriptor gives them.
const LV2_Descriptor* lv2_descriptor(uint32_t index);

}  // namespace tarn::in_process
