#pragma once
// Basic types of the CLAP binary interface (version 1.2.2), declared in C++
// from the published interface description. Layout is that of the C ABI on
// LP64 platforms; every struct that crosses the boundary has its size checked.

#include <cstdint>

namespace tarn::fw::clap {

static_assert(sizeof(void*) == 8, "these declarations are checked for LP64 only");

struct Version {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t revision = 0;
};
static_assert(sizeof(Version) == 12);

inline constexpr Version version{1, 2, 2};

// A host may load plug-ins built against any 1.x version.
constexpr bool version_is_compatible(const Version& v) { return v.major >= 1; }

using Id = uint32_t;
inline constexpr Id invalid_id = UINT32_MAX;

// Capacities of the fixed-size string buffers, terminating zero included.
inline constexpr uint32_t name_size = 256;
inline constexpr uint32_t path_size = 1024;

}  // namespace tarn::fw::clap
