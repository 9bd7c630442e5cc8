#pragma once
// Which VST3 speaker arrangement stands for which of the plug-in's layouts.

#include <bit>

#include "framework/plugin_instance.h"
#include "framework/vst3/abi_processor.h"

namespace tarn::fw::vst3 {

// Mono and stereo are the arrangements a layout of 1 or 2 channels per port
// maps to; a layout of any other width has none (kArrEmpty).
constexpr SpeakerArrangement arrangement_of(uint32_t channels) {
    return channels == 1 ? kArrMono : channels == 2 ? kArrStereo : kArrEmpty;
}

constexpr uint32_t channels_of(SpeakerArrangement arr) {
    return static_cast<uint32_t>(std::popcount(arr));
}

// Whether a layout of the plug-in puts arr on both its ports.
inline bool offers(const PluginIdentity& identity, SpeakerArrangement arr) {
    if (arr == kArrEmpty) return false;
    for (const AudioLayout& layout : identity.layouts)
        if (arrangement_of(layout.channels) == arr) return true;
    return false;
}

// The first layout's arrangement; stereo when there is no layout that fits.
inline SpeakerArrangement default_arrangement(const PluginIdentity& identity) {
    for (const AudioLayout& layout : identity.layouts)
        if (arrangement_of(layout.channels) != kArrEmpty) return arrangement_of(layout.channels);
    return kArrStereo;
}

}  // namespace tarn::fw::vst3
