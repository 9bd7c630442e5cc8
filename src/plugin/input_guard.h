#pragma once
// What the processing loop does with host samples that are not audio, before anything
// else sees them.
//
// NaN, infinities and magnitudes beyond +200 dBFS (1e10) become silence (+0): a single one
// would otherwise stay in the filter states or the band followers (inf decays to inf) and
// break the output until a reset. Treating it as silence leaves no trace: what follows is
// processed exactly as if those samples had been 0.
//
// Subnormal samples (|x| < 1.2e-38, 758 dB under full scale) become a zero of the same
// sign, on every path alike: the plug-ins after ours then never compute on them (slow on
// many cores). Every other sample, 0 and -0 included, is kept bit for bit.

#include <cstdint>

namespace tarn {

// Largest magnitude taken as audio: +200 dBFS.
inline constexpr float max_input_magnitude = 1e10f;

// [audio-thread] Makes every sample of x[0..n) usable, in place (see above). Reads the
// block once and writes only when it found something, so the engine never sees a sample
// it has to check.
void guard_input(float* x, std::uint32_t n) noexcept;

} // namespace tarn
