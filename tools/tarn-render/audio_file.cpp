#include "audio_file.h"

#include <sndfile.h>

namespace tarn::render {

std::optional<Audio> read_audio(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return std::nullopt;
    }
    Audio audio;
    audio.sample_rate = info.samplerate;
    audio.channels = static_cast<uint32_t>(info.channels);
    audio.samples.resize(static_cast<size_t>(info.frames) * audio.channels);
    const sf_count_t got = sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    if (info.channels < 1 || info.samplerate < 1) {
        error = path + " has no audio channels";
        return std::nullopt;
    }
    audio.samples.resize(static_cast<size_t>(got) * audio.channels);
    return audio;
}

bool write_audio(const std::string& path, const Audio& audio, std::string& error) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(audio.sample_rate);
    info.channels = static_cast<int>(audio.channels);
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    const auto frames = static_cast<sf_count_t>(audio.frames());
    const sf_count_t put = sf_writef_float(file, audio.samples.data(), frames);
    sf_close(file);
    if (put != frames) {
        error = "cannot write " + path + ": disk full or write error";
        return false;
    }
    return true;
}

}  // namespace tarn::render
