#pragma once
// Port indices of an LV2 plug-in built from a parameter set and an audio
// layout. Control inputs come first, one per parameter in the set's order, so
// a parameter has the same index in every layout; then the audio inputs, then
// the audio outputs. The Turtle and the binary both read this, so they agree.

#include <cstdint>
#include <string>

namespace tarn::fw::lv2 {

struct PortLayout {
    uint32_t params = 0;    // control inputs
    uint32_t channels = 0;  // audio inputs, and as many outputs

    uint32_t count() const { return params + 2 * channels; }
    uint32_t audio_in(uint32_t channel) const { return params + channel; }
    uint32_t audio_out(uint32_t channel) const { return params + channels + channel; }
};

// Audio port symbols: "in" and "out" for one channel, "in_l", "in_r" … for
// two, "in_1", "in_2" … for more.
std::string audio_symbol(bool input, uint32_t channel, uint32_t channels);
// Their names: the port's name alone for one channel, then " L", " R" or the
// channel's number ("Input L").
std::string audio_name(const char* port_name, uint32_t channel, uint32_t channels);

}  // namespace tarn::fw::lv2
