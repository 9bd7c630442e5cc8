#pragma once
// Writing our strings into the host's fixed-size buffers.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace tarn::fw::clap {

// Copies as much of text as fits in capacity bytes with a terminating zero,
// never splitting a UTF-8 sequence. False when nothing fits or text was cut.
inline bool copy_text(char* out, std::size_t capacity, std::string_view text) {
    if (out == nullptr || capacity == 0) return false;
    std::size_t n = text.size();
    const bool fits = n < capacity;
    if (!fits) {
        n = capacity - 1;
        // Back off continuation bytes (10xxxxxx) so the cut falls between characters.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0u) == 0x80u) --n;
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return fits;
}

}  // namespace tarn::fw::clap
