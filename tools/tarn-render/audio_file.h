#pragma once
// Audio files in and out, through libsndfile. Samples are held
// channel-interleaved as 32-bit floats.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarn::render {

struct Audio {
    double sample_rate = 48000.0;
    uint32_t channels = 2;
    int format = 0x010006;       // libsndfile format of the source; 32-bit float WAV by default
    std::vector<float> samples;  // interleaved, frames() * channels values

    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Reads any format libsndfile knows; on failure error says why.
std::optional<Audio> read_audio(const std::string& path, std::string& error);

// Writes in a libsndfile format. Integer PCM is written as exact integers,
// so samples that lie on the format's steps (see quantise) read back the same.
bool write_audio(const std::string& path, const Audio& audio, int format, std::string& error);

}  // namespace tarn::render
