// The flush-to-zero scope: on inside, the caller's whole mode back afterwards.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "framework/denormals.h"

#ifdef TARN_HAS_MXCSR
namespace tarn::fw {
namespace {

// Keeps a value in memory so the compiler cannot fold the arithmetic away.
float launder(float v) {
    volatile float x = v;
    return x;
}

TEST(Denormals, ScopeFlushesAndRestoresTheCallersMode) {
    const unsigned saved = _mm_getcsr();
    const float subnormal = std::bit_cast<float>(std::uint32_t{0x00000100});
    // Default; already flushing; toward zero with FTZ only; DAZ only; rounding down with
    // invalid-operation and divide-by-zero traps enabled.
    for (unsigned caller : {0x1F80u, 0x9FC0u, 0xFF80u, 0x1FC0u, 0x3D80u}) {
        SCOPED_TRACE(caller);
        _mm_setcsr(caller);
        {
            const ScopedFlushDenormals scope;
            // Nearest rounding, every exception masked, FTZ and DAZ, whatever the caller had.
            EXPECT_EQ(_mm_getcsr() & ~0x3Fu, 0x9FC0u);
            const float tiny = std::numeric_limits<float>::min();
            EXPECT_EQ(launder(tiny) * launder(0.5f), 0.0f);      // no subnormal result
            EXPECT_EQ(launder(subnormal) * launder(1.0f), 0.0f); // subnormal operand read as 0
            EXPECT_NE(launder(0.0f) / launder(0.0f), 0.0f);      // NaN, no trap
        }
        const unsigned after = _mm_getcsr();
        _mm_setcsr(saved);
        EXPECT_EQ(after, caller);
    }
}

} // namespace
} // namespace tarn::fw
#endif
