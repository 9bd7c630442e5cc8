#pragma once

#include <cstdint>

namespace tarn {

// Choice types of the plug-in's own parameters. The numeric values are the indices
// stored in projects and automation: never reorder or renumber them.

// Which stage catches what the envelope lets through.
enum class StageMode : uint8_t { saturator = 0, residual = 1 };

// The envelope limiter's detector.
enum class DetectorKind : uint8_t { peak_hold = 0, per_band = 1 };

// What the output carries: the limited signal, or only what was taken off.
enum class ListenSource : uint8_t { output = 0, removed = 1 };

} // namespace tarn
