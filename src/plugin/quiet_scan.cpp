#include "plugin/quiet_scan.h"

#include <cmath>
#include <cstddef>

#include "dsp/lanes.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarn {

float quiet_limit(double threshold, double drive) {
    float m = static_cast<float>(threshold / drive);
    if (!(m >= 0.0f)) return -1.0f; // no magnitude passes
    while (m > 0.0f && drive * static_cast<double>(m) > threshold)
        m = std::nextafter(m, 0.0f);
    while (m < HUGE_VALF && drive * static_cast<double>(std::nextafter(m, HUGE_VALF)) <= threshold)
        m = std::nextafter(m, HUGE_VALF);
    return drive * static_cast<double>(m) <= threshold ? m : -1.0f;
}

namespace {

// Eight frames at a time in two vectors, with no early exit inside; the frame that
// crosses is found one by one inside the last group.
template <bool Two>
std::uint32_t frames_under(const float* a, const float* b, std::uint32_t n, float limit,
                           float* peaks) {
    using dsp::f32x4;
    const f32x4 top = {limit, limit, limit, limit};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        f32x4 p0 = dsp::abs4(dsp::load4(a + i)), p1 = dsp::abs4(dsp::load4(a + i + 4));
        if constexpr (Two) {
            const f32x4 q0 = dsp::abs4(dsp::load4(b + i)), q1 = dsp::abs4(dsp::load4(b + i + 4));
            p0 = q0 > p0 ? q0 : p0;
            p1 = q1 > p1 ? q1 : p1;
        }
        dsp::store4(peaks + i, p0);
        dsp::store4(peaks + i + 4, p1);
        if (dsp::any4((p0 > top) | (p1 > top))) break;
    }
    for (; i < n; ++i) {
        const float pa = std::fabs(a[i]);
        peaks[i] = Two && std::fabs(b[i]) > pa ? std::fabs(b[i]) : pa;
        if (peaks[i] > limit) break;
    }
    return static_cast<std::uint32_t>(i);
}

// The first zero in frame order decides the sign of a zero minimum or maximum.
float first_zero(const float* a, const float* b, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        if (a[i] == 0.0f) return a[i];
        if (b && b[i] == 0.0f) return b[i];
    }
    return 0.0f;
}

} // namespace

std::uint32_t quiet_frames(const float* a, const float* b, std::uint32_t n, float limit,
                           float* peaks) {
    return b ? frames_under<true>(a, b, n, limit, peaks)
             : frames_under<false>(a, b, n, limit, peaks);
}

SampleRange sample_range(const float* a, const float* b, std::uint32_t n) {
    using dsp::f32x4;
    f32x4 lo = {a[0], a[0], a[0], a[0]}, hi = lo;
    auto fold = [&](const float* x) {
        std::uint32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const f32x4 v = dsp::load4(x + i);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        for (; i < n; ++i) {
            lo[0] = x[i] < lo[0] ? x[i] : lo[0];
            hi[0] = x[i] > hi[0] ? x[i] : hi[0];
        }
    };
    fold(a);
    if (b) fold(b);
    SampleRange r{lo[0], hi[0]};
    for (int k = 1; k < 4; ++k) {
        r.lo = lo[k] < r.lo ? lo[k] : r.lo;
        r.hi = hi[k] > r.hi ? hi[k] : r.hi;
    }
    if (r.lo == 0.0f) r.lo = first_zero(a, b, n);
    if (r.hi == 0.0f) r.hi = first_zero(a, b, n);
    return r;
}

float largest(const float* peaks, std::uint32_t n) {
    dsp::f32x4 top = {0.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const dsp::f32x4 v = dsp::load4(peaks + i);
        top = v > top ? v : top;
    }
    float t = 0.0f;
    for (int k = 0; k < 4; ++k)
        t = top[k] > t ? top[k] : t;
    for (; i < n; ++i)
        t = peaks[i] > t ? peaks[i] : t;
    return t;
}

// Four samples per step, rounded as the scalar code rounds: widen to f64, multiply,
// narrow.
void scale(float* x, std::uint32_t n, double drive, double gain) {
    std::uint32_t i = 0;
#ifdef __SSE2__
    const __m128d g = _mm_set1_pd(gain), d = _mm_set1_pd(drive);
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        __m128d lo = _mm_cvtps_pd(v), hi = _mm_cvtps_pd(_mm_movehl_ps(v, v));
        if (drive != 1.0) {
            lo = _mm_mul_pd(d, lo);
            hi = _mm_mul_pd(d, hi);
        }
        _mm_storeu_ps(
            x + i, _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(g, lo)), _mm_cvtpd_ps(_mm_mul_pd(g, hi))));
    }
#endif
    for (; i < n; ++i) {
        const double v = static_cast<double>(x[i]);
        x[i] = static_cast<float>(gain * (drive != 1.0 ? drive * v : v));
    }
}

} // namespace tarn
