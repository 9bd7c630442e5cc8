// Tarn's own UI from the built bundle, as a lilv host finds and embeds it:
// the Turtle that describes it, the editor in the host's window on the
// plug-in instance while audio runs, frames from idle calls, and nothing
// left behind after cleanup and unloading.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "drag.h"
#include "host_window.h"
#include "lv2/lv2_host.h"
#include "ui_host.h"
#include "xvfb.h"

namespace lv2_ui_test {
namespace {

using editor_test::entries;
using editor_test::HostWindow;
using tarn::lv2_test::Instance;
using tarn::lv2_test::World;

constexpr const char* tarn_ui_uri = "urn:orvolabs:tarn#ui";
// Points of the editor's default 1120 x 720 layout: the Listen bar's
// "Removed" segment, and the centre of the threshold knob's dial.
constexpr int removed_x = 1056, removed_y = 34;
constexpr int threshold_x = 147, threshold_y = 522;

class TarnLv2Ui : public ::testing::Test {
protected:
    void SetUp() override {
        // Opening Tarn's editor must not look for an update.
        setenv("TARN_UPDATE_CHECK", "off", 1);
        ASSERT_FALSE(editor_test::xvfb_display().empty()) << "Xvfb did not start";
    }
    void TearDown() override { EXPECT_EQ(HostWindow::errors(), 0) << "an X error reached the host"; }
};

std::set<std::string> objects(World& w, const char* subject, const char* predicate) {
    LilvNode* s = lilv_new_uri(w.get(), subject);
    LilvNode* p = lilv_new_uri(w.get(), predicate);
    LilvNodes* found = lilv_world_find_nodes(w.get(), s, p, nullptr);
    std::set<std::string> out;
    LILV_FOREACH (nodes, i, found) out.insert(lilv_node_as_uri(lilv_nodes_get(found, i)));
    lilv_nodes_free(found);
    lilv_node_free(p);
    lilv_node_free(s);
    return out;
}

// The binary of the plug-in's only UI, which must be an X11 UI.
std::string ui_binary(World& w, const char* plugin_uri) {
    const LilvPlugin* plugin = w.plugin(plugin_uri);
    if (plugin == nullptr) return {};
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    LilvNode* x11 = lilv_new_uri(w.get(), LV2_UI__X11UI);
    std::string path;
    if (lilv_uis_size(uis) == 1) {
        const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
        char* p = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        if (lilv_ui_is_a(ui, x11) && std::string(lilv_node_as_uri(lilv_ui_get_uri(ui))) == tarn_ui_uri) path = p;
        lilv_free(p);
    }
    lilv_node_free(x11);
    lilv_uis_free(uis);
    return path;
}

bool is_mapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(path) != std::string::npos) return true;
    return false;
}

TEST_F(TarnLv2Ui, BothPluginsNameOneX11UiInTheirOwnBinaryAndItsNeeds) {
    World world;
    for (const char* uri : {tarn::lv2_test::stereo_uri, tarn::lv2_test::mono_uri}) {
        const std::string binary = ui_binary(world, uri);
        ASSERT_FALSE(binary.empty()) << uri;
        char* library = lilv_file_uri_parse(
            lilv_node_as_uri(lilv_plugin_get_library_uri(world.plugin(uri))), nullptr);
        EXPECT_EQ(binary, library) << "the same binary carries the UI";
        lilv_free(library);
    }
    EXPECT_EQ(objects(world, tarn_ui_uri, LV2_CORE__requiredFeature),
              (std::set<std::string>{LV2_UI__idleInterface, LV2_UI__parent}));
    EXPECT_EQ(objects(world, tarn_ui_uri, LV2_CORE__optionalFeature),
              (std::set<std::string>{LV2_UI__resize, LV2_UI__touch, LV2_INSTANCE_ACCESS_URI, LV2_URID__map,
                                     LV2_OPTIONS__options}));
    EXPECT_EQ(objects(world, tarn_ui_uri, LV2_CORE__extensionData),
              (std::set<std::string>{LV2_UI__idleInterface, LV2_UI__resize}));
}

TEST_F(TarnLv2Ui, TheEditorRunsOnTheInstanceWhileAudioRunsAndLeavesNothingBehind) {
    HostWindow host_window(0, 0, 1200, 800);
    const int fds = entries("/proc/self/fd"), threads = entries("/proc/self/task");
    std::string binary;
    {
        World world;
        Instance plugin(world, tarn::lv2_test::stereo_uri, 48000.0, 512);
        ASSERT_TRUE(plugin.valid());
        plugin.connect_audio();
        plugin.activate();
        binary = ui_binary(world, tarn::lv2_test::stereo_uri);
        void* library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        EXPECT_TRUE(is_mapped(binary));
        using UiEntry = const LV2UI_Descriptor* (*)(uint32_t);
        const auto entry = reinterpret_cast<UiEntry>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        const LV2UI_Descriptor* ui = entry(0);
        ASSERT_NE(ui, nullptr);
        EXPECT_STREQ(ui->URI, tarn_ui_uri);
        {
            UiHost host(ui, tarn::lv2_test::stereo_uri,
                        {.parent = host_window.window(), .instance = plugin.handle()});
            ASSERT_TRUE(host.valid());
            const Window child = host_window.child();
            ASSERT_NE(child, 0u);
            EXPECT_EQ(host.widget(), child);
            EXPECT_EQ(host.sizes, (std::vector<UiHost::Size>{{1120, 720}}));

            // Loud audio between idle calls: the processor meters for the open window.
            for (uint32_t c = 0; c < plugin.channels(); ++c)
                for (std::size_t i = 0; i < plugin.in(c).size(); ++i)
                    plugin.in(c)[i] = 1.5f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
            for (int i = 0; i < 15; ++i) {
                plugin.run(512);
                host.idle_for(0);
            }
            EXPECT_EQ(host_window.pixel(child, 1, 1), 0x080808u) << "the editor's background";

            // A click on the Listen bar's "Removed" and a drag of the threshold
            // knob 60 points down: each a whole gesture on its control port.
            const auto turn = [&] {
                plugin.run(512);
                host.idle_for(20);
            };
            drag(host_window.display(), child, {{removed_x, removed_y}}, turn);
            drag(host_window.display(), child,
                 {{threshold_x, threshold_y}, {threshold_x, threshold_y + 20}, {threshold_x, threshold_y + 40},
                  {threshold_x, threshold_y + 60}},
                 turn);
            const uint32_t listen = plugin.port_index("listen"), threshold = plugin.port_index("threshold");
            ASSERT_GE(host.calls.size(), 6u);
            EXPECT_EQ(host.calls[0], (PortCall{PortCall::Kind::grab, listen, 0.0f}));
            EXPECT_EQ(host.calls[1], (PortCall{PortCall::Kind::write, listen, 1.0f})) << "Removed is choice 1";
            EXPECT_EQ(host.calls[2], (PortCall{PortCall::Kind::release, listen, 0.0f}));
            EXPECT_EQ(host.calls[3], (PortCall{PortCall::Kind::grab, threshold, 0.0f}));
            EXPECT_EQ(host.calls.back(), (PortCall{PortCall::Kind::release, threshold, 0.0f}));
            float previous = 1e9f;
            for (std::size_t i = 4; i + 1 < host.calls.size(); ++i) {
                EXPECT_EQ(host.calls[i].kind, PortCall::Kind::write);
                EXPECT_EQ(host.calls[i].port, threshold);
                EXPECT_LE(host.calls[i].value, previous) << "dragging down lowers the threshold";
                previous = host.calls[i].value;
            }
            EXPECT_LT(previous, host.calls[4].value);
        }
        EXPECT_EQ(host_window.child(), 0u);
        {
            // A host without instance access, for the mono plug-in.
            UiHost host(ui, tarn::lv2_test::mono_uri, {.parent = host_window.window()});
            ASSERT_TRUE(host.valid());
            host.port_event(1, -3.0f);
            host.idle_for(40);
        }
        plugin.run(512);
        plugin.deactivate();
        dlclose(library);
    }
    EXPECT_EQ(host_window.child(), 0u);
    EXPECT_EQ(entries("/proc/self/fd"), fds) << "a connection left open";
    EXPECT_EQ(entries("/proc/self/task"), threads) << "a thread left running";
    EXPECT_FALSE(is_mapped(binary)) << "the library stayed loaded";
    EXPECT_TRUE(HostWindow::handler_installed()) << "the host's X error handler replaced";
}

}  // namespace
}  // namespace lv2_ui_test
