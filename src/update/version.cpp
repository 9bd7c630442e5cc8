#include "update/version.h"

#include <charconv>

namespace tarn::update {

std::optional<VersionParts> parse_version(std::string_view text) {
    VersionParts parts{};
    std::size_t count = 0;
    std::size_t begin = 0;
    while (true) {
        const std::size_t dot = text.find('.', begin);
        const std::string_view part =
            text.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin);
        // from_chars alone would accept a leading '-' for signed types and
        // stop early on trailing junk; a part must be digits and nothing else.
        if (part.empty() || count == parts.size()) {
            return std::nullopt;
        }
        for (const char c : part) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
        }
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc{} || end != part.data() + part.size()) {
            return std::nullopt;  // out of range
        }
        parts[count++] = value;
        if (dot == std::string_view::npos) {
            return parts;
        }
        begin = dot + 1;
    }
}

bool is_newer(std::string_view candidate, std::string_view current) {
    const auto a = parse_version(candidate);
    const auto b = parse_version(current);
    return a && b && *a > *b;  // std::array compares from the left
}

std::string_view trim_space(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace tarn::update
