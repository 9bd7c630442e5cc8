#include "plugin/run_summary.h"

#include "dsp/lanes.h"

namespace tarn {

using dsp::f64x2;

RunRange run_range(const double* const* v, std::size_t channels, std::size_t n) {
    // Four pairs of accumulators, so that each compare waits for no other.
    f64x2 lo[4], hi[4];
    for (int k = 0; k < 4; ++k)
        lo[k] = hi[k] = f64x2{v[0][0], v[0][0]};
    for (std::size_t c = 0; c < channels; ++c) {
        const double* x = v[c];
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            for (int k = 0; k < 4; ++k) {
                f64x2 w;
                __builtin_memcpy(&w, x + i + 2 * k, sizeof w);
                lo[k] = w < lo[k] ? w : lo[k];
                hi[k] = w > hi[k] ? w : hi[k];
            }
        for (; i < n; ++i) {
            lo[0][0] = x[i] < lo[0][0] ? x[i] : lo[0][0];
            hi[0][0] = x[i] > hi[0][0] ? x[i] : hi[0][0];
        }
    }
    for (int k = 1; k < 4; ++k) {
        lo[0] = lo[k] < lo[0] ? lo[k] : lo[0];
        hi[0] = hi[k] > hi[0] ? hi[k] : hi[0];
    }
    RunRange r{lo[0][1] < lo[0][0] ? lo[0][1] : lo[0][0],
               hi[0][1] > hi[0][0] ? hi[0][1] : hi[0][0]};
    if (r.lo == 0.0 || r.hi == 0.0) {
        // Which zero comes first in frame order decides the sign.
        double first = 0.0;
        for (std::size_t i = 0, found = 0; i < n && !found; ++i)
            for (std::size_t c = 0; c < channels && !found; ++c)
                if (v[c][i] == 0.0) {
                    first = v[c][i];
                    found = 1;
                }
        if (r.lo == 0.0) r.lo = first;
        if (r.hi == 0.0) r.hi = first;
    }
    return r;
}

} // namespace tarn
