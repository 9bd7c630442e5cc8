#pragma once
// Audio files in and out, through libsndfile. Samples are held
// channel-interleaved as 32-bit floats.

#include <optional>
#include <string>
#include <vector>

namespace tarn::render {

struct Audio {
    double sample_rate = 48000.0;
    uint32_t channels = 2;
    std::vector<float> samples;  // interleaved, frames() * channels values

    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Reads any format libsndfile knows; on failure error says why.
std::optional<Audio> read_audio(const std::string& path, std::string& error);

// Writes a 32-bit float WAV file, so that every output bit is kept.
bool write_audio(const std::string& path, const Audio& audio, std::string& error);

}  // namespace tarn::render
