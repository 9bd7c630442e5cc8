#include "framework/vst3/strings.h"

#include <cstdint>
#include <cstring>

namespace tarn::fw::vst3 {
namespace {

constexpr char32_t replacement = 0xFFFD;

// Decodes one UTF-8 character at text[i], advancing i.
char32_t decode(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > text.size()) {
        ++i;
        return replacement;
    }
    char32_t c = len == 1 ? b0 : b0 & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return replacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += len;
    const bool overlong = (len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return replacement;
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

void copy_utf8(char* dst, std::size_t capacity, std::string_view text) {
    if (capacity == 0) return;
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i;
        decode(text, next);
        if (next >= capacity) break;  // the character (and the terminator) must fit
        n = next;
        i = next;
    }
    std::memcpy(dst, text.data(), n);
    std::memset(dst + n, 0, capacity - n);
}

void copy_utf16(char16_t* dst, std::size_t capacity, std::string_view utf8) {
    if (capacity == 0) return;
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = decode(utf8, i);
        const std::size_t units = c >= 0x10000 ? 2 : 1;
        if (n + units >= capacity) break;
        if (units == 2) {
            dst[n++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            dst[n++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            dst[n++] = static_cast<char16_t>(c);
        }
    }
    for (std::size_t k = n; k < capacity; ++k) dst[k] = 0;
}

std::string utf8_of(const char16_t* text, std::size_t max_units) {
    std::string out;
    if (text == nullptr) return out;
    for (std::size_t i = 0; i < max_units && text[i] != 0; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < max_units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = replacement;  // a lone surrogate
        }
        append_utf8(out, c);
    }
    return out;
}

}  // namespace tarn::fw::vst3
