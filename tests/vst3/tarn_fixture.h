#pragma once
// Tarn's bundle, loaded once per test program, and a fresh initialized
// instance per test.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "vst3/host.h"

namespace tarn_vst3 {

// The class id hosts store: the 16 bytes of "OrvoLabsTarnLim1".
inline const v3_tuid& tarn_cid() {
    static v3_tuid cid;
    std::memcpy(cid, "OrvoLabsTarnLim1", 16);
    return cid;
}

// The numeric parameter id hosts store for a string id.
constexpr uint32_t param_id(std::string_view id) {
    uint32_t h = 0;
    for (char c : id) h = h * 31u + static_cast<uint8_t>(c);
    return h & 0x7FFFFFFFu;
}

// Kept mapped: the binary's logger lives as long as the process.
inline host::Module& tarn_module() {
    static host::Module module(TARN_VST3_BINARY, true);
    return module;
}

class TarnInstance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tarn_module().loaded()) << tarn_module().error();
        factory = tarn_module().factory();
        ASSERT_NE(factory, nullptr);
        auto created = host::Instance::create(factory, tarn_cid(), app.ptr());
        ASSERT_TRUE(created.has_value());
        in = *created;
    }
    void TearDown() override {
        in.release();
        // One object behind all three interfaces: the last release frees it.
        if (!in.final_counts.empty()) {
            EXPECT_EQ(in.final_counts.back(), 0u);
        }
        if (factory) {
            EXPECT_EQ(host::unref(factory), 0u);
        }
        EXPECT_EQ(app.refs, 1) << "the plug-in kept a reference to the host context";
    }

    double normalized(std::string_view id) { return in.e()->get_parameter_normalised(in.controller, param_id(id)); }
    void set(std::string_view id, double v) { in.e()->set_parameter_normalised(in.controller, param_id(id), v); }

    host::HostApplication app;
    host::Ptr<v3_plugin_factory> factory = nullptr;
    host::Instance in;
};

}  // namespace tarn_vst3
