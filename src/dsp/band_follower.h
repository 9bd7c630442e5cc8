#pragma once

namespace tarn::dsp {

// One step of a band envelope follower: v the envelope so far, m the band's
// magnitude now, a the release coefficient. Instant attack; a magnitude
// within 0.9999 of the envelope keeps it (steady signals with a little ripple
// do not start a release); below that an exponential decay that never goes
// under the magnitude. A NaN magnitude is ignored; a NaN product (an infinite
// envelope with an instant release) gives way to the magnitude. On double, or lane by lane
// on f64x2 with the same operations.
template <class T> T follow_band(T v, T m, T a) {
    // Selects rather than branches: which case applies changes from sample
    // to sample and would be mispredicted.
    const T decayed = v * a;
    const T released = decayed != decayed ? m : (m > decayed ? m : decayed);
    const T held = m >= 0.9999 * v ? v : released;
    return m >= v ? m : held;
}

} // namespace tarn::dsp
