#pragma once
// Release version numbers: one to four unsigned decimal parts joined by ".",
// such as "0.1.2". Nothing else is a version: no sign, no letters, no
// suffixes, no empty parts, no part beyond the range of uint64_t.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarn::update {

// The parts of a version, missing trailing parts read as 0, so that "0.1.2"
// and "0.1.2.0" compare equal.
using VersionParts = std::array<std::uint64_t, 4>;

std::optional<VersionParts> parse_version(std::string_view text);

// True only when both texts are versions and `candidate` is the greater.
bool is_newer(std::string_view candidate, std::string_view current);

// `text` without leading and trailing ASCII white space.
std::string_view trim_space(std::string_view text);

}  // namespace tarn::update
