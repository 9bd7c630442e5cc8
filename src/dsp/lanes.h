#pragma once

#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarn::dsp {

// Two f64 lanes handled by one SIMD instruction (GCC and Clang vector
// extension). Every lane is computed with exactly the IEEE operations a
// scalar double would see, so a filter run on lanes gives the same bits as
// the same filter run on each lane alone; it only halves the instructions.
using f64x2 = double __attribute__((vector_size(16)));

// Four f32 lanes, and their compare masks, for scans over float buffers.
using f32x4 = float __attribute__((vector_size(16)));
using i32x4 = int __attribute__((vector_size(16)));

// Four floats from p, which need not be aligned, and back.
inline f32x4 load4(const float* p) {
    f32x4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, f32x4 v) {
    __builtin_memcpy(p, &v, sizeof v);
}
// |v| lane by lane: the sign bit cleared.
inline f32x4 abs4(f32x4 v) {
    return reinterpret_cast<f32x4>(reinterpret_cast<i32x4>(v) & 0x7fffffff);
}
// Whether any lane of a compare mask is set.
inline bool any4(i32x4 m) {
    return (m[0] | m[1] | m[2] | m[3]) != 0;
}

// The square root of each lane, correctly rounded as std::sqrt.
inline f64x2 sqrt2(f64x2 v) {
#ifdef __SSE2__
    return reinterpret_cast<f64x2>(_mm_sqrt_pd(reinterpret_cast<__m128d>(v)));
#else
    return f64x2{__builtin_sqrt(v[0]), __builtin_sqrt(v[1])};
#endif
}

// The value x in every lane of T (T is double or f64x2).
template <class T> T splat(double x) {
    if constexpr (std::is_same_v<T, double>) {
        return x;
    } else {
        return T{x, x};
    }
}

} // namespace tarn::dsp
