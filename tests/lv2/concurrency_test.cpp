// LV2 lets a host save an instance's state on its main thread while run()
// goes on in the audio thread: every document saved meanwhile is whole and
// names values the ports really set. Restoring meanwhile is against LV2's
// rules, but a host that does it races on nothing either.

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>

#include "lv2/lv2_host.h"
#include "lv2/signal.h"

namespace tarn {
namespace {

TEST(ConcurrencyLv2, SavingAndRestoringWhileRunningGiveWholeDocuments) {
    lv2_test::World world;
    lv2_test::Instance lv2(world, lv2_test::stereo_uri, 48000.0, 256);
    ASSERT_TRUE(lv2.valid());
    lv2.connect_audio();
    lv2.activate();
    const auto signal = lv2_test::loud_signal(256, 2);
    float& drive = lv2.control("drive");
    float& law = lv2.control("law");
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int block = 0; !stop.load(std::memory_order_relaxed); ++block) {
            drive = block % 2 == 0 ? 6.0f : 12.0f;
            law = static_cast<float>(block % 4);
            for (uint32_t c = 0; c < 2; ++c) std::copy(signal[c].begin(), signal[c].end(), lv2.in(c).begin());
            lv2.run(256);
        }
    });
    const auto store = [](LV2_State_Handle h, uint32_t, const void* value, size_t size, uint32_t,
                          uint32_t) {
        static_cast<std::string*>(h)->assign(static_cast<const char*>(value), size - 1);
        return LV2_STATE_SUCCESS;
    };
    const auto retrieve = [](LV2_State_Handle h, uint32_t, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void* {
        const auto& offer = *static_cast<std::pair<std::string, uint32_t>*>(h);
        *size = offer.first.size() + 1;
        *type = offer.second;
        *flags = LV2_STATE_IS_POD;
        return offer.first.c_str();
    };
    std::pair<std::string, uint32_t> offer{R"({"params":{"drive":{"f32":6.0}},"fields":{}})",
                                           world.urids().map(LV2_ATOM__String)};
    for (int i = 0; i < 200; ++i) {
        if (i % 10 == 0) {
            ASSERT_EQ(lv2.state()->restore(lv2.handle(), retrieve, &offer, 0, world.urids().features()),
                      LV2_STATE_SUCCESS);
        }
        std::string document;
        ASSERT_EQ(lv2.state()->save(lv2.handle(), store, &document, 0, world.urids().features()),
                  LV2_STATE_SUCCESS);
        ASSERT_EQ(document.rfind(R"({"version":"0.1.2","params":{)", 0), 0u) << document;
        const bool drive_set = document.find(R"("drive":{"f32":0.0})") != std::string::npos ||
                               document.find(R"("drive":{"f32":6.0})") != std::string::npos ||
                               document.find(R"("drive":{"f32":12.0})") != std::string::npos;
        EXPECT_TRUE(drive_set) << document;
    }
    stop = true;
    audio.join();
    lv2.deactivate();
}

}  // namespace
}  // namespace tarn
