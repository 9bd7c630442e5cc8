// The LV2 state interface: the same JSON document as CLAP and VST3 save, a
// host's whole state (ports and document) restored through lilv, the
// document winning over the port values it arrives with, and refused states
// changing nothing.

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <cstring>
#include <string>
#include <vector>

#include "lv2/lv2_host.h"
#include "lv2/signal.h"

namespace tarn {
namespace {

using lv2_test::Instance;
using lv2_test::World;
using Channels = std::vector<std::vector<float>>;

constexpr const char* state_key = "urn:orvolabs:tarn#state";
constexpr uint32_t block = 1024;

class Lv2State : public ::testing::Test {
protected:
    // The document the plug-in stores through the state interface.
    std::string saved_document(Instance& lv2) {
        struct Capture {
            World* world;
            std::string text;
            bool right_key_and_type = false;
        } capture{&world, {}, false};
        const auto store = [](LV2_State_Handle h, uint32_t key, const void* value, size_t size,
                              uint32_t type, uint32_t flags) -> LV2_State_Status {
            auto& c = *static_cast<Capture*>(h);
            auto& u = c.world->urids();
            c.right_key_and_type = key == u.map(state_key) && type == u.map(LV2_ATOM__String) &&
                                   (flags & LV2_STATE_IS_POD) != 0 && size > 0 &&
                                   static_cast<const char*>(value)[size - 1] == '\0';
            c.text.assign(static_cast<const char*>(value), size - 1);
            return LV2_STATE_SUCCESS;
        };
        EXPECT_EQ(lv2.state()->save(lv2.handle(), store, &capture, 0, world.urids().features()),
                  LV2_STATE_SUCCESS);
        EXPECT_TRUE(capture.right_key_and_type);
        return capture.text;
    }

    // Restores `text` as a host would hand it over: under `key`, of `type`.
    LV2_State_Status restore(Instance& lv2, const std::string& text, const char* type = LV2_ATOM__String,
                             const char* key = state_key) {
        struct Offer {
            World* world;
            std::string value;
            const char* type;
            const char* key;
        } offer{&world, text + '\0', type, key};
        const auto retrieve = [](LV2_State_Handle h, uint32_t k, size_t* size, uint32_t* t,
                                 uint32_t* flags) -> const void* {
            auto& o = *static_cast<Offer*>(h);
            if (k != o.world->urids().map(o.key)) return nullptr;
            *size = o.value.size();
            *t = o.world->urids().map(o.type);
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return o.value.data();
        };
        return lv2.state()->restore(lv2.handle(), retrieve, &offer, 0, world.urids().features());
    }

    static Channels run(Instance& lv2, const Channels& signal, uint32_t from, uint32_t n) {
        Channels out(lv2.channels());
        for (uint32_t c = 0; c < lv2.channels(); ++c)
            std::copy_n(signal[c].begin() + from, n, lv2.in(c).begin());
        lv2.run(n);
        for (uint32_t c = 0; c < lv2.channels(); ++c)
            out[c].assign(lv2.out(c).begin(), lv2.out(c).begin() + n);
        return out;
    }

    World world;
    const Channels input = lv2_test::loud_signal(4 * block, 2);
};

TEST_F(Lv2State, SavesTheDocumentTheOtherFormatsSave) {
    Instance lv2(world, lv2_test::stereo_uri);
    EXPECT_EQ(saved_document(lv2),
              R"({"version":"0.1.2","params":{"asymmetry":{"f32":0.0},"attack":{"f32":3.0},)"
              R"("buffer":{"f32":1.0},"bypass":{"bool":false},"cutoff1":{"f32":150.0},)"
              R"("cutoff2":{"f32":600.0},"detector":{"i32":0},"drive":{"f32":0.0},)"
              R"("env_on":{"bool":true},"hold":{"f32":30.0},"law":{"i32":0},"listen":{"i32":0},)"
              R"("mode":{"i32":0},"out_follow":{"bool":false},"output":{"f32":-2.0},)"
              R"("periods":{"f32":3.0},"release":{"f32":150.0},"step":{"f32":3.0},)"
              R"("threshold":{"f32":-1.5},"topology":{"i32":0}},"fields":{}})");
}

TEST_F(Lv2State, AHostsWholeStateComesBackThroughLilv) {
    Instance a(world, lv2_test::stereo_uri);
    a.control("drive") = 7.5f;
    a.control("law") = 2.0f;
    a.control("enabled") = 0.0f;
    a.connect_audio();
    a.activate();
    run(a, input, 0, block);  // the ports reach the parameters here
    LilvState* state = a.save_state();
    ASSERT_NE(state, nullptr);
    const std::string document = saved_document(a);
    EXPECT_NE(document.find(R"("drive":{"f32":7.5})"), std::string::npos) << document;
    EXPECT_NE(document.find(R"("law":{"i32":2})"), std::string::npos) << document;
    EXPECT_NE(document.find(R"("bypass":{"bool":true})"), std::string::npos) << document;

    Instance b(world, lv2_test::stereo_uri);
    b.restore_state(state);
    lilv_state_free(state);
    EXPECT_EQ(saved_document(b), document);
    EXPECT_EQ(b.control("drive"), 7.5f);
    EXPECT_EQ(b.control("enabled"), 0.0f);
    a.deactivate();
}

TEST_F(Lv2State, TheDocumentWinsOverThePortValuesItArrivesWith) {
    // The reference gets its values through the ports from the start.
    Instance reference(world, lv2_test::stereo_uri);
    reference.control("drive") = 6.0f;
    reference.control("threshold") = -3.25f;
    reference.connect_audio();
    reference.activate();

    // This one holds the old values in its ports when the document arrives.
    Instance lv2(world, lv2_test::stereo_uri);
    lv2.connect_audio();
    ASSERT_EQ(restore(lv2, R"({"params":{"drive":{"f32":6.0},"threshold":{"f32":-3.25}},"fields":{}})"),
              LV2_STATE_SUCCESS);
    lv2.activate();
    for (uint32_t b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        // A port that changes after the document is automation again.
        if (b == 2) lv2.control("drive") = reference.control("drive") = 12.0f;
        EXPECT_EQ(run(lv2, input, b * block, block), run(reference, input, b * block, block));
    }
    lv2.deactivate();
    reference.deactivate();
}

TEST_F(Lv2State, ALoadedValueOffEveryStepStaysExact) {
    Instance lv2(world, lv2_test::stereo_uri);
    lv2.connect_audio();
    ASSERT_EQ(restore(lv2, R"({"params":{"threshold":{"f32":-3.14159}},"fields":{}})"),
              LV2_STATE_SUCCESS);
    lv2.activate();
    run(lv2, input, 0, block);
    // Neither the port's old value nor its step snapping (-3.14) replaced it.
    EXPECT_NE(saved_document(lv2).find(R"("threshold":{"f32":-3.14159})"), std::string::npos);
    lv2.deactivate();
}

TEST_F(Lv2State, RefusedStatesChangeNothing) {
    struct Row {
        const char* name;
        std::string text;
        const char* type;
        LV2_State_Status status;
    };
    const Row rows[] = {
        {"not a string", R"({"params":{"drive":{"f32":6.0}},"fields":{}})", LV2_ATOM__Chunk,
         LV2_STATE_ERR_BAD_TYPE},
        {"not JSON", R"({"params":{"drive":)", LV2_ATOM__String, LV2_STATE_ERR_UNKNOWN},
        {"no params", R"({"fields":{}})", LV2_ATOM__String, LV2_STATE_ERR_UNKNOWN},
        {"a null drive", R"({"params":{"drive":{"f32":null}},"fields":{}})", LV2_ATOM__String,
         LV2_STATE_ERR_UNKNOWN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Instance lv2(world, lv2_test::stereo_uri);
        const std::string before = saved_document(lv2);
        EXPECT_EQ(restore(lv2, r.text, r.type), r.status);
        EXPECT_EQ(saved_document(lv2), before);
    }
    // A host's state that holds only port values: nothing to apply, no failure.
    Instance lv2(world, lv2_test::stereo_uri);
    const std::string before = saved_document(lv2);
    EXPECT_EQ(restore(lv2, R"({"params":{"drive":{"f32":6.0}},"fields":{}})", LV2_ATOM__String,
                      "urn:example:other"),
              LV2_STATE_SUCCESS);
    EXPECT_EQ(saved_document(lv2), before);
}

TEST_F(Lv2State, WithoutAUridMapItRunsButKeepsNoState) {
    Instance lv2(world, lv2_test::stereo_uri, 48000.0, block, false);
    ASSERT_TRUE(lv2.valid());
    const auto store = [](LV2_State_Handle, uint32_t, const void*, size_t, uint32_t,
                          uint32_t) { return LV2_STATE_SUCCESS; };
    EXPECT_EQ(lv2.state()->save(lv2.handle(), store, nullptr, 0, nullptr), LV2_STATE_ERR_NO_FEATURE);
    lv2.control("drive") = 12.0f;
    lv2.connect_audio();
    lv2.activate();
    EXPECT_NE(run(lv2, input, 0, block)[0], std::vector<float>(input[0].begin(), input[0].begin() + block));
    lv2.deactivate();
}

}  // namespace
}  // namespace tarn
