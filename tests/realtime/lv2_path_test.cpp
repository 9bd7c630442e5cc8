// The audio path as an LV2 host reaches it: run() reading every control port
// as it changes between blocks (the first block settling at its values),
// buffers swapped between in place and separate, an audio port unconnected
// for a block, and the editor open and closed, allocates nothing, takes no
// lock, waits for nothing and writes nothing; nor do connect_port calls.

#include <gtest/gtest.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio_path_probe.h"
#include "combinations.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"
#include "tarn_in_process.h"

namespace tarn {
namespace {

using probe::Combination;
using probe::Counts;
using probe::every_combination;

constexpr uint32_t frames = 256;

// Every URI the plug-in maps, mapped before anything is measured.
LV2_URID map_uri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = *static_cast<std::vector<std::string>*>(handle);
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

TEST(RealTime, Lv2RunAllocatesNothingAndTakesNoLock) {
    const LV2_Descriptor* d = in_process::lv2_descriptor(0);
    ASSERT_NE(d, nullptr);
    std::vector<std::string> uris;
    LV2_URID_Map map{&uris, &map_uri};
    const LV2_Feature map_feature{LV2_URID__map, &map};
    const LV2_Feature* features[] = {&map_feature, nullptr};
    LV2_Handle h = d->instantiate(d, 48000.0, "/", features);
    ASSERT_NE(h, nullptr);
    TarnParams& p = *in_process::created.plugin->params();

    // One value per control port, in the parameters' order, then the audio.
    const uint32_t n_params = static_cast<uint32_t>(p.count());
    std::vector<float> controls(n_params);
    for (uint32_t i = 0; i < n_params; ++i) {
        controls[i] = p.all()[i]->default_plain();
        d->connect_port(h, i, &controls[i]);
    }
    controls[19] = 1.0f;  // enabled
    const auto port = [&](const char* id) -> float& {
        for (uint32_t i = 0; i < n_params; ++i)
            if (p.all()[i]->id() == id) return controls[i];
        throw std::invalid_argument(id);
    };
    std::vector<std::vector<float>> in(2, std::vector<float>(frames)), out = in;
    const auto connect_audio = [&](bool in_place) {
        for (uint32_t c = 0; c < 2; ++c) {
            d->connect_port(h, n_params + c, in[c].data());
            d->connect_port(h, n_params + 2 + c, in_place ? in[c].data() : out[c].data());
        }
    };
    connect_audio(false);
    d->activate(h);

    Counts total;
    int step = 0;
    for (const Combination& k : every_combination()) {
        ++step;
        for (std::size_t i = 0; i < frames; ++i) {
            in[0][i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i + 256 * step)));
            in[1][i] = i % 64 < 32 ? 1.0f : -1.0f;
        }
        port("mode") = static_cast<float>(k.mode);
        port("detector") = static_cast<float>(k.detector);
        port("topology") = static_cast<float>(k.topology);
        port("law") = static_cast<float>(k.law);
        port("env_on") = k.env_on ? 1.0f : 0.0f;
        port("asymmetry") = k.asymmetry;
        port("threshold") = -static_cast<float>(step % 17);
        port("drive") = static_cast<float>(step % 7) * 3.0f;
        port("output") = static_cast<float>(step % 3) - 2.0f;
        port("out_follow") = step % 4 == 0 ? 1.0f : 0.0f;
        port("listen") = step % 3 == 0 ? 1.0f : 0.0f;
        controls[19] = step % 11 == 0 ? 0.0f : 1.0f;
        p.editor_window().open.store(step % 2 == 0);

        probe::begin();
        if (step % 5 == 0) connect_audio(step % 10 == 0);
        if (step % 13 == 0) d->connect_port(h, n_params, nullptr);  // a block with no left input
        d->run(h, frames);
        if (step % 13 == 0) d->connect_port(h, n_params, in[0].data());
        d->run(h, 0);
        const Counts c = probe::end();
        EXPECT_EQ(c.total(), 0u) << "step " << step << ": heap " << c.heap << ", locks " << c.locks
                                 << ", io " << c.io;
        total += c;
    }
    in_process::created.plugin->meter_feed()->try_drain([](const MeterRecord&) {});
    EXPECT_EQ(total.total(), 0u);
    d->deactivate(h);
    d->cleanup(h);
}

}  // namespace
}  // namespace tarn
