#pragma once
// Shared by the saved-state fuzz targets.

#include "../tests/framework/param_snapshot.h"
#include "framework/params/param_set.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_state.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tarn::fuzz {

using test::snapshot;

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// The checks after one load: a refused load changed nothing; an accepted one
// leaves values that save and load again unchanged.
inline void check_load(bool loaded, const TarnParams& params, const std::vector<uint32_t>& before) {
    if (!loaded) {
        if (snapshot(params) != before) fail("a refused load changed a parameter");
        return;
    }
    const std::string document = state_document(params);
    TarnParams again;
    if (!fw::state::load_document(again, document, {})) fail("a saved document was refused");
    if (snapshot(again) != snapshot(params)) fail("save and load changed a value");
}

// The logger would write every refusal to standard error; fuzzing wants speed.
inline void quiet_logger() {
    setenv("TARN_LOG", "/dev/null", 0);
}

} // namespace tarn::fuzz
