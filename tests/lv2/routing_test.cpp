// Buffers an LV2 host may share between audio ports: whatever the sharing,
// each output ends up holding its own channel's input before the plug-in
// processes in place, and a buffer given only as an input is never written.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/lv2/audio_routing.h"

namespace tarn {
namespace {

TEST(Lv2Routing, EveryOutputHoldsItsOwnInputWhateverTheSharing) {
    struct Row {
        const char* name;
        std::vector<int> in, out;  // indices into a pool of buffers
    };
    const Row rows[] = {
        {"separate", {0, 1}, {2, 3}},
        {"in place", {0, 1}, {0, 1}},
        {"swapped", {0, 1}, {1, 0}},
        {"output 0 is input 1", {0, 1}, {1, 2}},
        {"output 1 is input 0", {0, 1}, {2, 0}},
        {"one input for both, in place on channel 1", {0, 0}, {1, 0}},
        {"one input for both, in place on channel 0", {0, 0}, {0, 1}},
        {"one input for both, swapped onto the other", {1, 1}, {1, 0}},
        {"rotation of three", {0, 1, 2}, {1, 2, 0}},
        {"rotation of three, one in place", {0, 1, 2}, {1, 0, 2}},
        {"mono in place", {0}, {0}},
        {"mono separate", {0}, {1}},
    };
    constexpr uint32_t frames = 5;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::vector<float>> pool(4, std::vector<float>(frames));
        for (std::size_t b = 0; b < pool.size(); ++b)
            for (uint32_t i = 0; i < frames; ++i) pool[b][i] = static_cast<float>(10 * b + i);
        const auto original = pool;
        std::vector<const float*> in;
        std::vector<float*> out;
        for (int b : r.in) in.push_back(pool[b].data());
        for (int b : r.out) out.push_back(pool[b].data());
        bool done[3];
        fw::lv2::gather_inputs(in, out, frames, {done, in.size()});
        for (std::size_t c = 0; c < r.out.size(); ++c)
            EXPECT_EQ(pool[r.out[c]], original[r.in[c]]) << "channel " << c;
        const std::set<int> outputs(r.out.begin(), r.out.end());
        for (int b : r.in) {
            if (outputs.contains(b)) continue;
            EXPECT_EQ(pool[b], original[b]) << "input-only buffer " << b;
        }
    }
}

}  // namespace
}  // namespace tarn
