#pragma once
// One picture of Tarn's editor, drawn headless: audio runs through a real
// TarnPlugin with the window flagged open, then the editor draws one frame
// at the given logical size and scale.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn::shot {

struct ShotOptions {
    std::string input;                                      // audio file; empty: the built-in signal
    double seconds = 4.0;                                   // length of the built-in signal
    std::vector<std::pair<std::string, std::string>> sets;  // (parameter id, text)
    double width = 0.0, height = 0.0;                       // logical points; 0: the window record's
    float scale = 1.0f;                                     // pixels per point
};

struct Image {
    uint32_t width = 0, height = 0;  // pixels
    std::vector<uint8_t> rgba;       // top row first
};

// The picture, or none with error set.
std::optional<Image> render_shot(const ShotOptions& options, std::string& error);

// The editor starts the update check when a window opens. In tools and tests
// it must not reach the network: this spends the once-per-process check on
// one that has no clock, so it reads, writes and requests nothing.
void keep_update_check_offline();

// Instead: the check runs on the user's cache file alone (its download server
// on loopback, so a stale cache asks nobody off the machine), and when the
// cache names a newer release this waits until the editor can see it, so the
// picture shows the update badge.
void check_updates_from_cache();

bool write_png(const std::string& path, const Image& image);

}  // namespace tarn::shot
