#pragma once
// What the meters need from a run of frames, folded at once: the same values, signs
// included, as folding the frames one by one.

#include <cstddef>

namespace tarn {

// The smallest and largest of v[c][0..n) over c < channels, as a fold frame by frame,
// channel by channel, with `v < acc` and `v > acc` gives it (a zero result has the sign of
// the first zero met). No NaN; n > 0.
struct RunRange {
    double lo, hi;
};
RunRange run_range(const double* const* v, std::size_t channels, std::size_t n);

} // namespace tarn
