#include "audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "sample_format.h"

namespace tarn::render {

static_assert(Audio{}.format == (SF_FORMAT_WAV | SF_FORMAT_FLOAT));

std::optional<Audio> read_audio(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return std::nullopt;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        error = path + " has no audio channels";
        return std::nullopt;
    }
    Audio audio;
    audio.sample_rate = info.samplerate;
    audio.channels = static_cast<uint32_t>(info.channels);
    audio.format = info.format;
    audio.samples.resize(static_cast<size_t>(info.frames) * audio.channels);
    const sf_count_t got = sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    audio.samples.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * audio.channels);
    return audio;
}

namespace {

// Samples as integers scaled to the full 32-bit range, which libsndfile
// shifts down to the file's width without rounding.
std::vector<int> as_integers(const Audio& audio, int bits) {
    const double scale = std::ldexp(1.0, bits - 1);
    const double shift = std::ldexp(1.0, 32 - bits);
    std::vector<int> out(audio.samples.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // A plug-in's NaN has no integer; it is written as silence.
        const double x = std::isnan(audio.samples[i]) ? 0.0 : audio.samples[i];
        const double k = std::clamp(std::nearbyint(x * scale), -scale, scale - 1.0);
        out[i] = static_cast<int>(k * shift);
    }
    return out;
}

}  // namespace

bool write_audio(const std::string& path, const Audio& audio, int format, std::string& error) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(audio.sample_rate);
    info.channels = static_cast<int>(audio.channels);
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    const auto frames = static_cast<sf_count_t>(audio.frames());
    sf_count_t put = 0;
    if (const int bits = pcm_bits(format)) {
        put = sf_writef_int(file, as_integers(audio, bits).data(), frames);
    } else {
        // Lossy and companded formats clip instead of wrapping past full scale.
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        put = sf_writef_float(file, audio.samples.data(), frames);
    }
    sf_close(file);
    if (put != frames) {
        error = "cannot write " + path + ": disk full or write error";
        return false;
    }
    return true;
}

}  // namespace tarn::render
