#pragma once
// Every stage, detector, topology and law, with the envelope on and off and
// the saturator symmetric and bent: the configurations the probe runs through.

#include <vector>

namespace tarn::probe {

struct Combination {
    int mode, detector, topology, law;
    bool env_on;
    float asymmetry;  // %
};

inline std::vector<Combination> every_combination() {
    std::vector<Combination> all;
    for (int mode : {0, 1})
        for (int detector : {0, 1})
            for (int topology : {0, 1, 2})
                for (int law : {0, 1, 2, 3})
                    for (bool env_on : {true, false})
                        for (float asymmetry : {0.0f, 100.0f})
                            all.push_back({mode, detector, topology, law, env_on, asymmetry});
    return all;
}

}  // namespace tarn::probe
