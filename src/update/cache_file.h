#pragma once
// The update cache: one small JSON object {"checked":<seconds>,"latest":<text
// or null>} in the file update.json, remembering when the download server was
// last asked and what it answered.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tarn::update {

inline constexpr const char* cache_file_name = "update.json";

struct CacheRecord {
    std::optional<std::uint64_t> checked;  // seconds since the epoch; none unless an unsigned integer
    std::optional<std::string> latest;     // none unless a string
};

// The record of `dir`/update.json; none when the file is missing, unreadable,
// oversized or not a JSON object. Members other than the two are ignored.
std::optional<CacheRecord> read_cache(const std::filesystem::path& dir);

// The compact text: "checked" first, then "latest", no white space.
std::string cache_text(std::uint64_t checked, const std::optional<std::string>& latest);

// Creates `dir` if needed and replaces update.json through a temporary file
// renamed over it, so a reader never sees half a file. Errors are ignored.
void write_cache(const std::filesystem::path& dir, std::uint64_t checked,
                 const std::optional<std::string>& latest);

}  // namespace tarn::update
