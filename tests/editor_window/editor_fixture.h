#pragma once
// What every window test starts from: the private X server, the fake editor
// module loaded, and a mapped host window to embed into.

#include <gtest/gtest.h>

#include <memory>

#include "clap_gui_host.h"
#include "fake_module/probe.h"
#include "host_window.h"
#include "xvfb.h"

namespace editor_test {

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb_display().empty()) << "Xvfb did not start";
        module = std::make_unique<ClapModule>(FAKE_EDITOR_MODULE);
        ASSERT_TRUE(module->loaded());
        probe = reinterpret_cast<fake_editor::Probe* (*)()>(module->symbol("fake_editor_probe"))();
        host_window = std::make_unique<HostWindow>();
        ASSERT_NE(host_window->display(), nullptr);
    }
    // The record of the n-th instance created since the module was loaded.
    fake_editor::Record& record(int n) { return probe->records[n]; }
    void TearDown() override { EXPECT_EQ(HostWindow::errors(), 0) << "an X error reached the host"; }

    std::unique_ptr<ClapModule> module;
    fake_editor::Probe* probe = nullptr;
    std::unique_ptr<HostWindow> host_window;
};

}  // namespace editor_test
