#pragma once
// The scans of the processing loop's block path, on float buffers the input guard has
// already cleaned (finite, no subnormal, no NaN).

#include <cstdint>

namespace tarn {

// The largest float m with drive * m <= threshold in double (drive > 0): exactly the
// input magnitudes that stay at or under the threshold after the drive.
float quiet_limit(double threshold, double drive);

// Writes the largest magnitude of each frame of a (and of b when it is not null) into
// peaks[0..n) and returns how many leading frames peak at or under limit; peaks past that
// frame may be left unwritten.
std::uint32_t quiet_frames(const float* a, const float* b, std::uint32_t n, float limit,
                           float* peaks);

// The smallest and largest sample of a (and b) over n > 0 frames, as folding them one by
// one, frame by frame, with `v < acc` and `v > acc` gives: a zero result has the sign of
// the first zero met.
struct SampleRange {
    float lo, hi;
};
SampleRange sample_range(const float* a, const float* b, std::uint32_t n);

// The largest of peaks[0..n), 0 for none.
float largest(const float* peaks, std::uint32_t n);

// out[i] = float(gain * (drive * in[i])) in double, the loop's own arithmetic; with a
// drive of exactly 1 the product is in[i] itself and is skipped.
void scale(float* x, std::uint32_t n, double drive, double gain);

} // namespace tarn
