// The same host code loads a third-party VST3 plug-in from Debian, as proof
// that the host side speaks VST3 the way real plug-ins expect.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "vst3/host.h"

namespace {

TEST(ThirdPartyVst3, LoadsProcessesAndSavesThroughTheSameHost) {
    if (!std::filesystem::exists(ZAM_VST3_BINARY)) GTEST_SKIP() << "zam-plugins is not installed";
    host::Module module(ZAM_VST3_BINARY);
    ASSERT_TRUE(module.loaded()) << module.error();
    auto factory = module.factory();
    ASSERT_NE(factory, nullptr);

    v3_factory_info info{};
    ASSERT_EQ(v3_cpp_obj(factory)->get_factory_info(factory, &info), V3_OK);
    const int32_t classes = v3_cpp_obj(factory)->num_classes(factory);
    ASSERT_GE(classes, 1);
    // The audio component among the classes.
    v3_class_info component_class{};
    bool found = false;
    for (int32_t i = 0; i < classes && !found; ++i) {
        ASSERT_EQ(v3_cpp_obj(factory)->get_class_info(factory, i, &component_class), V3_OK);
        found = std::string(component_class.category) == "Audio Module Class";
    }
    ASSERT_TRUE(found);
    EXPECT_NE(std::string(component_class.name).find("MaximX2"), std::string::npos) << component_class.name;

    host::HostApplication app;
    host::ComponentHandler handler;
    {
        auto created = host::Instance::create(factory, component_class.class_id, app.ptr());
        ASSERT_TRUE(created.has_value());
        host::Instance in = *created;
        RecordProperty("separate_controller", in.separate_controller ? "yes" : "no");
        EXPECT_EQ(in.e()->set_component_handler(in.controller, handler.ptr()), V3_OK);

        v3_speaker_arrangement st = V3_SPEAKER_L | V3_SPEAKER_R;
        v3_speaker_arrangement a = st, b = st;
        EXPECT_EQ(in.p()->set_bus_arrangements(in.processor, &a, 1, &b, 1), V3_OK);
        EXPECT_EQ(in.c()->get_bus_count(in.component, V3_AUDIO, V3_OUTPUT), 1);
        ASSERT_EQ(host::start(in, 48000.0, 256), V3_OK);
        for (bool in_place : {false, true}) {
            host::Block audio(2, 256, in_place);
            audio.fill(0.9f, 0.01);
            auto data = audio.data(nullptr);
            ASSERT_EQ(in.p()->process(in.processor, &data), V3_OK);
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < 256; ++i) ASSERT_TRUE(std::isfinite(audio.out_ptrs[c][i]));
        }
        host::stop(in);

        const int32_t count = in.e()->get_parameter_count(in.controller);
        EXPECT_GT(count, 0);
        for (int32_t i = 0; i < count; ++i) {
            v3_param_info p{};
            ASSERT_EQ(in.e()->get_parameter_info(in.controller, i, &p), V3_OK);
            v3_str_128 text{};
            EXPECT_EQ(in.e()->get_parameter_string_for_value(in.controller, p.param_id,
                                                             p.default_normalised_value, text),
                      V3_OK);
            EXPECT_FALSE(host::utf8(p.title).empty());
        }

        host::MemoryStream state;
        ASSERT_EQ(in.c()->get_state(in.component, state.ptr()), V3_OK);
        state.pos = 0;
        EXPECT_EQ(in.c()->set_state(in.component, state.ptr()), V3_OK);
        in.release();
        EXPECT_EQ(in.final_counts.back(), 0u);
    }
    EXPECT_EQ(handler.refs, 1);
    EXPECT_EQ(app.refs, 1);
    EXPECT_EQ(host::unref(factory), 0u);
}

}  // namespace
