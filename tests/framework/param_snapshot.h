#pragma once
// Header-only so that the fuzz targets, which link no test library, share it.

#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "framework/params/param_set.h"
#include "framework/params/toggle_param.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace tarn::test {

// Every stored word of every parameter, as bits: equal snapshots mean equal
// values bit for bit (-0.0 differs from 0.0).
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

} // namespace tarn::test
