#pragma once
// Shared by the saved-state fuzz targets.

#include "framework/params/param_set.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_state.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tarn::fuzz {

// Every stored word of every parameter, as bits.
inline std::vector<uint32_t> snapshot(const fw::ParamSet& params) {
    std::vector<uint32_t> out;
    for (const fw::Param* p : params.all()) {
        out.push_back(std::bit_cast<uint32_t>(p->normalized()));
        if (const auto* f = p->as_float()) out.push_back(std::bit_cast<uint32_t>(f->unmodulated()));
        if (const auto* t = p->as_toggle()) out.push_back(t->unmodulated() ? 1u : 0u);
        if (const auto* c = p->as_choice()) out.push_back(static_cast<uint32_t>(c->unmodulated()));
    }
    return out;
}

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
