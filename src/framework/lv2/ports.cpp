#include "framework/lv2/ports.h"

namespace tarn::fw::lv2 {
namespace {

std::string channel_suffix(uint32_t channel, uint32_t channels, const char* left,
                           const char* right, const char* separator) {
    if (channels == 1) return {};
    if (channels == 2) return channel == 0 ? left : right;
    std::string suffix = separator;
    suffix += std::to_string(channel + 1);
    return suffix;
}

}  // namespace

std::string audio_symbol(bool input, uint32_t channel, uint32_t channels) {
    std::string symbol = input ? "in" : "out";
    symbol += channel_suffix(channel, channels, "_l", "_r", "_");
    return symbol;
}

std::string audio_name(const char* port_name, uint32_t channel, uint32_t channels) {
    std::string name = port_name;
    name += channel_suffix(channel, channels, " L", " R", " ");
    return name;
}

}  // namespace tarn::fw::lv2
