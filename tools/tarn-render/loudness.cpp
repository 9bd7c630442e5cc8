#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarn::render {
namespace {

struct StateDeleter {
    void operator()(ebur128_state* st) const { ebur128_destroy(&st); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

// Creating a meter sets the library's shared constants, so meters are
// created one at a time; feeding and reading one touches only its own state.
// [thread-safe]
State make_state(const Audio& audio, int mode) {
    static std::mutex creating;
    const std::lock_guard lock(creating);
    return State(ebur128_init(audio.channels, static_cast<unsigned long>(audio.sample_rate), mode));
}

double to_db(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -HUGE_VAL; }

// libebur128 reports silence as -HUGE_VAL already, and a window not yet
// filled as its error; both read as -infinity here.
double read(int (*getter)(ebur128_state*, double*), ebur128_state* st) {
    double value = -HUGE_VAL;
    return getter(st, &value) == EBUR128_SUCCESS ? value : -HUGE_VAL;
}

// libebur128 takes a short-term block for the loudness range once a second
// (the 2011 rule); the rule now asks for one at least every 100 ms. Ten of its
// meters started 100 ms apart, their blocks pooled, give that, each fed on a
// thread of its own.
class RangeMeters {
public:
    explicit RangeMeters(const Audio& audio) {
        constexpr size_t phases = 10;
        const size_t step = static_cast<size_t>(audio.sample_rate) / phases;
        for (size_t k = 0; k < phases && k * step < audio.frames(); ++k)
            if (State st = make_state(audio, EBUR128_MODE_LRA)) meters_.push_back(std::move(st));
        for (size_t k = 0; k < meters_.size(); ++k)
            feeders_.emplace_back([&audio, m = meters_[k].get(), skip = k * step] {
                ebur128_add_frames_float(m, audio.samples.data() + skip * audio.channels,
                                         audio.frames() - skip);
            });
    }

    // Waits for the meters; 0 when the audio is too short or too quiet for a range.
    double range() {
        for (std::thread& t : feeders_) t.join();
        feeders_.clear();
        std::vector<ebur128_state*> pointers;
        for (const State& m : meters_) pointers.push_back(m.get());
        double lu = 0.0;
        if (pointers.empty() ||
            ebur128_loudness_range_multiple(pointers.data(), pointers.size(), &lu) != EBUR128_SUCCESS)
            return 0.0;
        return std::isfinite(lu) ? lu : 0.0;
    }

    ~RangeMeters() {
        for (std::thread& t : feeders_) t.join();
    }

private:
    std::vector<State> meters_;
    std::vector<std::thread> feeders_;
};

}  // namespace

Loudness measure_loudness(const Audio& audio) {
    Loudness l;
    l.max_momentary_lufs = l.max_short_term_lufs = -HUGE_VAL;
    const State st = make_state(audio, EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_TRUE_PEAK);
    if (!st) return Loudness{-HUGE_VAL, 0.0, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    RangeMeters range(audio);
    // The momentary and short-term windows move every 100 ms, as meters show them.
    const size_t step = std::max<size_t>(1, static_cast<size_t>(audio.sample_rate / 10.0));
    const size_t frames = audio.frames();
    for (size_t at = 0; at < frames; at += step) {
        const size_t n = std::min(step, frames - at);
        ebur128_add_frames_float(st.get(), audio.samples.data() + at * audio.channels, n);
        l.max_momentary_lufs = std::max(l.max_momentary_lufs, read(ebur128_loudness_momentary, st.get()));
        l.max_short_term_lufs = std::max(l.max_short_term_lufs, read(ebur128_loudness_shortterm, st.get()));
    }
    l.integrated_lufs = read(ebur128_loudness_global, st.get());
    l.range_lu = range.range();
    double sample_peak = 0.0, true_peak = 0.0;
    for (unsigned c = 0; c < audio.channels; ++c) {
        double v = 0.0;
        if (ebur128_sample_peak(st.get(), c, &v) == EBUR128_SUCCESS) sample_peak = std::max(sample_peak, v);
        if (ebur128_true_peak(st.get(), c, &v) == EBUR128_SUCCESS) true_peak = std::max(true_peak, v);
    }
    l.sample_peak_dbfs = to_db(sample_peak);
    l.true_peak_dbtp = to_db(true_peak);
    return l;
}

size_t count_true_peak_overs(const Audio& audio, double ceiling) {
    const State st = make_state(audio, EBUR128_MODE_TRUE_PEAK);
    if (!st) return 0;
    size_t overs = 0;
    // One frame per call, so the meter's peak of the last call is the peak of
    // one sample period (its interpolator keeps its history between calls).
    for (size_t i = 0, frames = audio.frames(); i < frames; ++i) {
        ebur128_add_frames_float(st.get(), audio.samples.data() + i * audio.channels, 1);
        for (unsigned c = 0; c < audio.channels; ++c) {
            double peak = 0.0;
            if (ebur128_prev_true_peak(st.get(), c, &peak) == EBUR128_SUCCESS && peak > ceiling) ++overs;
        }
    }
    return overs;
}

}  // namespace tarn::render
