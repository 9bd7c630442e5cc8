#pragma once
// Flush-to-zero and denormals-are-zero for the length of one scope.
//
// After a loud burst, recursive filters decay through subnormal values during silence,
// which some cores compute many times slower, exactly when nothing plays. The audio
// path holds this guard for each process call; the caller's floating-point mode is put
// back when it ends. Normal f32 samples widened to f64 are far from the subnormal range,
// so only subnormal inputs and states are affected.
//
// Inside, the SSE control word is the default one (round to nearest, every exception
// masked) plus FTZ and DAZ, whatever the caller set: the output does not depend on a
// host's rounding mode, and NaN or infinity in the audio never traps.

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <pmmintrin.h>
#include <xmmintrin.h>
#define TARN_HAS_MXCSR 1
#endif

namespace tarn::fw {

class ScopedFlushDenormals {
  public:
#ifdef TARN_HAS_MXCSR
    // MXCSR bit 15 flush-to-zero, bit 6 denormals-are-zero.
    static constexpr unsigned flags = _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON;
    // Round to nearest, all six exceptions masked, plus the two flush flags.
    static constexpr unsigned control = _MM_MASK_MASK | flags;

    ScopedFlushDenormals() noexcept : saved_(_mm_getcsr()) {
        _mm_setcsr((saved_ & _MM_EXCEPT_MASK) | control); // keeps the sticky status flags
    }
    ~ScopedFlushDenormals() {
        _mm_setcsr(saved_);
    }

  private:
    unsigned saved_; // the caller's control and status word
#else
    ScopedFlushDenormals() noexcept = default; // no such mode known on this target
#endif

  public:
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;
};

} // namespace tarn::fw
