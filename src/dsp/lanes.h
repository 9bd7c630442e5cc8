#pragma once

#include <type_traits>

namespace tarn::dsp {

// Two f64 lanes handled by one SIMD instruction (GCC and Clang vector
// extension). Every lane is computed with exactly the IEEE operations a
// scalar double would see, so a filter run on lanes gives the same bits as
// the same filter run on each lane alone; it only halves the instructions.
using f64x2 = double __attribute__((vector_size(16)));

// The value x in every lane of T (T is double or f64x2).
template <class T> T splat(double x) {
    if constexpr (std::is_same_v<T, double>) {
        return x;
    } else {
        return T{x, x};
    }
}

} // namespace tarn::dsp
