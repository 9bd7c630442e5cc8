#pragma once
// A small parameter set with one parameter of each kind, ids chosen so that
// table order and byte order differ ("Mix" sorts before "alpha", "alpha"
// before "alpha_2"), and one range wide enough for the largest floats.

#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "framework/params/param_set.h"
#include "framework/params/toggle_param.h"

#include <bit>
#include <vector>

namespace tarn::test {

class FakeParams : public fw::ParamSet {
  public:
    FakeParams() {
        add(zeta);
        add(mix);
        add(alpha);
        add(alpha_2);
    }

    fw::FloatParam zeta{{.id = "zeta",
                         .name = "Zeta",
                         .default_value = 0.25f,
                         .range = fw::FloatRange::linear(-1.0f, 1.0f),
                         .step = 0.01f,
                         .smoothing_ms = 20.0f}};
    fw::ToggleParam mix{"Mix", "Mix", true};
    fw::ChoiceParam alpha{"alpha", "Alpha", {"One", "Two", "Three"}, 1};
    fw::FloatParam alpha_2{{.id = "alpha_2",
                            .name = "Huge",
                            .default_value = 1.0f,
                            .range = fw::FloatRange::linear(0.0f, 3.4028235e38f)}};
};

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
