#include "plugin/input_guard.h"

#include <bit>
#include <cmath>

namespace tarn {

namespace {

// The test works on the bit patterns, so it does not depend on the floating-point mode
// (denormals-are-zero makes subnormals compare equal to 0). Without the sign the bits are
// ordered like the magnitudes, NaN above infinity.
std::int32_t magnitude_bits(float x) {
    return static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(x) & 0x7fffffffu);
}

constexpr std::int32_t smallest_normal_bits = 0x00800000;
constexpr auto largest_input_bits =
    static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(max_input_magnitude));

// 1 for a sample the engine must not see as it stands, else 0: subnormal, or beyond the
// largest magnitude (infinity and NaN included). Bitwise, with no short circuit, so that
// the scan vectorises.
std::int32_t unusable(std::int32_t a) {
    return (static_cast<std::int32_t>(a != 0) &
            static_cast<std::int32_t>(a < smallest_normal_bits)) |
           static_cast<std::int32_t>(a > largest_input_bits);
}

[[gnu::always_inline]] inline bool any_unusable(const float* x, std::uint32_t n) {
    std::int32_t found = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        found |= unusable(magnitude_bits(x[i]));
    return found != 0;
}

// The scan is most of the guard's cost on every block: twice as fast on eight lanes where
// the processor has them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::target("avx2")]] bool any_unusable_avx2(const float* x, std::uint32_t n) {
    return any_unusable(x, n);
}

bool scan(const float* x, std::uint32_t n) {
    // A load and a bit test: the feature word is filled when the runtime is loaded.
    return __builtin_cpu_supports("avx2") ? any_unusable_avx2(x, n) : any_unusable(x, n);
}
#else
bool scan(const float* x, std::uint32_t n) {
    return any_unusable(x, n);
}
#endif

} // namespace

void guard_input(float* x, std::uint32_t n) noexcept {
    if (!scan(x, n)) return;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::int32_t a = magnitude_bits(x[i]);
        if (unusable(a)) x[i] = a < smallest_normal_bits ? std::copysign(0.0f, x[i]) : 0.0f;
    }
}

} // namespace tarn
