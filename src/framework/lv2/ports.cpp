#include "framework/lv2/ports.h"

namespace tarn::fw::lv2 {
namespace {

std::string channel_suffix(uint32_t channel, uint32_t channels, const char* left,
                           const char* right, const char* separator) {
    if (channels == 1) return {};
    if (channels == 2) return channel == 0 ? left : right;
    return separator + std::to_string(channel + 1);
}

}  // namespace

std::string audio_symbol(bool input, uint32_t channel, uint32_t channels) {
    return (input ? "in" : "out") + channel_suffix(channel, channels, "_l", "_r", "_");
}

std::string audio_name(const char* port_name, uint32_t channel, uint32_t channels) {
    return port_name + channel_suffix(channel, channels, " L", " R", " ");
}

}  // namespace tarn::fw::lv2
