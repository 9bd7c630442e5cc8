// The "Peak hold" detector over a run of frames that stay under the threshold, with the
// gain at rest: the same held level, hold counter and reported levels as one process()
// per frame, found by searching for the few frames that change them.

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/envelope_limiter.h"
#include "dsp/lanes.h"

namespace tarn::dsp {

namespace {

// The float after and before m >= 0, by its bits (no library call).
float up(float m) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(m) + 1u);
}
float down(float m) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(m) - 1u);
}

// The smallest float m >= 0 with drive * m >= c in double (drive > 0, 0 <= c <= 1e10):
// comparing the float peaks with it gives the same answers as comparing the driven peaks
// with c.
float smallest_reaching(double c, double drive) {
    float m = static_cast<float>(c / drive);
    if (!(m >= 0.0f)) m = 0.0f;
    while (drive * static_cast<double>(m) < c && m < HUGE_VALF)
        m = up(m);
    while (m > 0.0f && drive * static_cast<double>(down(m)) >= c)
        m = down(m);
    return m;
}

// The first index in [from, to) whose peak is at least m, or `to`. Eight at a time with no
// early exit inside.
std::size_t first_reaching(const float* peaks, std::size_t from, std::size_t to, float m) {
    const f32x4 v = {m, m, m, m};
    std::size_t i = from;
    for (; i + 8 <= to; i += 8)
        if (any4((load4(peaks + i) >= v) | (load4(peaks + i + 4) >= v))) break;
    while (i < to && !(peaks[i] >= m))
        ++i;
    return i;
}

} // namespace

double EnvelopeLimiter::rest(std::span<const float> peaks, double drive) {
    double held = held_;
    std::uint32_t counter = hold_counter_;
    double top = 0.0; // every step reports the held level it leaves
    const std::size_t n = peaks.size();
    std::size_t i = 0;
    while (i < n) {
        if (counter > 0 && drive * static_cast<double>(peaks[i]) < dead_band * held) {
            // Holding: frames under the dead band only count down; the first within it
            // (or above the held level) restarts the hold. (A frame that restarts it at
            // once, as each one of a rising slope does, goes straight to the step below.)
            const std::size_t end = std::min<std::size_t>(n, i + counter);
            const std::size_t j =
                first_reaching(peaks.data(), i, end, smallest_reaching(dead_band * held, drive));
            if (j > i) top = std::max(top, held);
            counter -= static_cast<std::uint32_t>(j - i);
            i = j;
            if (j == end) continue;
        }
        // A frame that restarts the hold, or one after the hold ran out (which then drops
        // the held level to its peak): one step as in peak_hold_level().
        const double e = drive * static_cast<double>(peaks[i]);
        if (e >= held) {
            held = e;
            counter = hold_samples_;
        } else if (e >= dead_band * held) {
            counter = hold_samples_;
        } else {
            held = e;
        }
        top = std::max(top, held);
        ++i;
    }
    held_ = held;
    hold_counter_ = counter;
    return top;
}

} // namespace tarn::dsp
