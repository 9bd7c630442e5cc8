#pragma once
// One log line, built on the stack: no allocation, a fixed capacity, and
// every byte that could disturb a reader written as \xNN.

#include <array>
#include <cstddef>
#include <string_view>

#include "framework/log.h"

namespace tarn::fw::log {

class Line {
  public:
    // Appends as it stands; for the logger's own fixed texts.
    void raw(std::string_view text) {
        for (const char c : text) {
            if (!fits(1)) return;
            bytes_[size_++] = c;
        }
    }

    // Appends with control characters, DEL, bytes above 0x7f and the
    // backslash (so that an escape in the text cannot pass for ours) as \xNN.
    void escaped(std::string_view text) {
        constexpr char hex[] = "0123456789abcdef";
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
                if (!fits(1)) return;
                bytes_[size_++] = c;
                continue;
            }
            if (!fits(4)) return;
            const char escape[] = {'\\', 'x', hex[byte >> 4], hex[byte & 0xf]};
            for (const char e : escape)
                bytes_[size_++] = e;
        }
    }

    // Ends the line with a newline, after "..." when something was cut.
    std::string_view finish() {
        if (cut_) {
            for (const char c : std::string_view("..."))
                bytes_[size_++] = c;
        }
        bytes_[size_++] = '\n';
        return {bytes_.data(), size_};
    }

  private:
    // Room for `n` more bytes, keeping the room that finish needs.
    bool fits(std::size_t n) {
        if (size_ + n + reserve > bytes_.size()) cut_ = true;
        return !cut_;
    }

    static constexpr std::size_t reserve = 4; // "..." and the newline
    std::array<char, max_line_bytes> bytes_;
    std::size_t size_ = 0;
    bool cut_ = false;
};

} // namespace tarn::fw::log
