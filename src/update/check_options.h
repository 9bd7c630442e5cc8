#pragma once
// Everything check_for_update takes from its surroundings. The product fills
// it from the real clock, the user's cache folder and the built-in download
// server (default_check_options); tests fill it with a fake clock, a
// temporary folder and a loopback server. It is never read from a user
// setting or the environment beyond the cache folder's usual variables.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tarn::update {

struct CheckOptions {
    // Seconds since the Unix epoch; negative when the clock is before it.
    std::function<std::int64_t()> now;
    // The folder holding update.json; none means no cache at all.
    std::optional<std::filesystem::path> cache_dir;
    // Scheme and host of the download server, e.g. "https://example.invalid".
    std::string base_url;
    // PEM file of trusted authorities; empty means the system's store.
    std::string ca_file;
    // Limit for the whole request, connection included.
    std::chrono::milliseconds timeout{10000};
};

// The real values: system clock, platform cache folder, "https://" + the
// build's download host, the system's authorities and a 10-second limit.
// Reads the environment, so call it on the thread that starts the check.
CheckOptions default_check_options();

// The platform cache folder ("Orvo Labs"/"Tarn" under the user's cache or
// Application Support folder), or none when the environment names no
// absolute home. `env` looks up one variable (nullptr when unset).
std::optional<std::filesystem::path> cache_folder(const std::function<const char*(const char*)>& env);

}  // namespace tarn::update
