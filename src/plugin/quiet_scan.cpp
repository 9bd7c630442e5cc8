#include "plugin/quiet_scan.h"

#include <cmath>
#include <cstddef>

#include "dsp/lanes.h"

#if defined(__SSE2__)
#include <immintrin.h>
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

// The loop's own arithmetic, which the compiler vectorises for either width: widen to
// f64, multiply, narrow.
[[gnu::always_inline]] inline void scale_samples(float* x, std::uint32_t n, double drive,
                                                 double gain) {
    if (drive == 1.0) {
        for (std::uint32_t i = 0; i < n; ++i)
            x[i] = static_cast<float>(gain * static_cast<double>(x[i]));
    } else {
        for (std::uint32_t i = 0; i < n; ++i)
            x[i] = static_cast<float>(gain * (drive * static_cast<double>(x[i])));
    }
}

// The frames one by one from i on, up to the first over the limit.
template <bool Two>
std::uint32_t frames_under_tail(const float* a, const float* b, std::size_t i, std::uint32_t n,
                                float limit, float* peaks) {
    for (; i < n; ++i) {
        const float pa = std::fabs(a[i]);
        peaks[i] = Two && std::fabs(b[i]) > pa ? std::fabs(b[i]) : pa;
        if (peaks[i] > limit) break;
    }
    return static_cast<std::uint32_t>(i);
}

// Eight frames at a time, with no early exit inside; the frame that crosses is found one
// by one inside the last group. Magnitudes by the sign bit cleared, maxima of magnitudes
// (no NaN here), so both widths give the same peaks.
#ifdef __SSE2__
template <bool Two>
std::uint32_t frames_under(const float* a, const float* b, std::uint32_t n, float limit,
                           float* peaks) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 top = _mm_set1_ps(limit);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128 p0 = _mm_and_ps(_mm_loadu_ps(a + i), magnitude);
        __m128 p1 = _mm_and_ps(_mm_loadu_ps(a + i + 4), magnitude);
        if constexpr (Two) {
            p0 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(b + i), magnitude), p0);
            p1 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(b + i + 4), magnitude), p1);
        }
        _mm_storeu_ps(peaks + i, p0);
        _mm_storeu_ps(peaks + i + 4, p1);
        if (_mm_movemask_ps(_mm_or_ps(_mm_cmpgt_ps(p0, top), _mm_cmpgt_ps(p1, top)))) break;
    }
    return frames_under_tail<Two>(a, b, i, n, limit, peaks);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define TARN_QUIET_AVX2 1
template <bool Two>
[[gnu::target("avx2")]] std::uint32_t
frames_under_avx2(const float* a, const float* b, std::uint32_t n, float limit, float* peaks) {
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 top = _mm256_set1_ps(limit);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256 p = _mm256_and_ps(_mm256_loadu_ps(a + i), magnitude);
        if constexpr (Two) p = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(b + i), magnitude), p);
        _mm256_storeu_ps(peaks + i, p);
        if (_mm256_movemask_ps(_mm256_cmp_ps(p, top, _CMP_GT_OQ))) break;
    }
    return frames_under_tail<Two>(a, b, i, n, limit, peaks);
}

// Widen, multiply, narrow, eight samples a step.
[[gnu::target("avx2")]] void scale_avx2(float* x, std::uint32_t n, double drive, double gain) {
    scale_samples(x, n, drive, gain);
}
#endif
#else
template <bool Two>
std::uint32_t frames_under(const float* a, const float* b, std::uint32_t n, float limit,
                           float* peaks) {
    return frames_under_tail<Two>(a, b, 0, n, limit, peaks);
}
#endif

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
#ifdef TARN_QUIET_AVX2
    // A load and a bit test: the feature word is filled when the runtime is loaded.
    if (__builtin_cpu_supports("avx2"))
        return b ? frames_under_avx2<true>(a, b, n, limit, peaks)
                 : frames_under_avx2<false>(a, b, n, limit, peaks);
#endif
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

void scale(float* x, std::uint32_t n, double drive, double gain) {
#ifdef TARN_QUIET_AVX2
    if (__builtin_cpu_supports("avx2")) return scale_avx2(x, n, drive, gain);
#endif
    scale_samples(x, n, drive, gain);
}

} // namespace tarn
