#pragma once
// A small parameter set with one parameter of each kind, ids chosen so that
// table order and byte order differ ("Mix" sorts before "alpha", "alpha"
// before "alpha_2"), and one range wide enough for the largest floats.

#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "framework/params/param_set.h"
#include "framework/params/toggle_param.h"
#include "framework/param_snapshot.h"  // its users compare sets with snapshot()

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

} // namespace tarn::test
