// The same host code loads a CLAP plug-in built by others: proof that the
// host side of the conformance tests speaks CLAP as real plug-ins expect.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "clap/test_host.h"

namespace {

using namespace clap_test;

TEST(ThirdPartyClap, LoadsParamsAndProcesses) {
    if (!std::filesystem::exists(THIRD_PARTY_CLAP_PATH)) {
        GTEST_SKIP() << THIRD_PARTY_CLAP_PATH << " is not installed (Debian package zam-plugins)";
    }
    std::string error;
    std::unique_ptr<Library> library = Library::open(THIRD_PARTY_CLAP_PATH, &error);
    ASSERT_NE(library, nullptr) << error;
    const clap_plugin_factory_t* f = library->factory();
    ASSERT_NE(f, nullptr);
    ASSERT_GE(f->get_plugin_count(f), 1u);
    const clap_plugin_descriptor_t* d = f->get_plugin_descriptor(f, 0);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->id, nullptr);

    Host host;
    Instance plugin(*library, host, d->id);
    ASSERT_TRUE(plugin.valid()) << d->id;

    const std::vector<clap_param_info_t> infos = plugin.param_infos();
    ASSERT_FALSE(infos.empty());
    for (const clap_param_info_t& info : infos) {
        SCOPED_TRACE(info.name);
        const std::optional<double> v = plugin.value(info.id);
        ASSERT_TRUE(v.has_value());
        EXPECT_GE(*v, info.min_value);
        EXPECT_LE(*v, info.max_value);
        const std::optional<std::string> text = plugin.text(info.id, *v);
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(*text, "<wrote past the capacity>");
    }

    const auto* ports = plugin.ext<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(ports, nullptr);
    clap_audio_port_info_t out_port{};
    ASSERT_TRUE(ports->get(plugin.plugin(), 0, false, &out_port));
    const size_t channels = out_port.channel_count;
    ASSERT_GE(channels, 1u);

    ASSERT_TRUE(plugin.activate(48000.0, 512));
    ASSERT_TRUE(plugin.start());
    InputEvents e;
    e.value(infos[0].id, infos[0].default_value);
    for (int block = 0; block < 20; ++block) {
        Channels in(channels, std::vector<float>(512)), out(channels, std::vector<float>(512));
        for (auto& ch : in)
            for (size_t i = 0; i < ch.size(); ++i)
                ch[i] = 0.9f * std::sin(0.05f * static_cast<float>(block * 512 + i));
        const clap_process_status status = plugin.process(in, out, block == 0 ? &e : nullptr);
        ASSERT_NE(status, CLAP_PROCESS_ERROR);
        for (const auto& ch : out)
            for (float s : ch) ASSERT_TRUE(std::isfinite(s));
    }
}

}  // namespace
