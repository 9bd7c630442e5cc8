// Tarn's parameters and saved state as a VST3 host sees them through the
// edit controller and the component.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "vst3/tarn_fixture.h"

namespace tarn_vst3 {
namespace {

// Listed in the order of the controller's parameter indices: the first test compares ids[i] with
// the info at index i, so a new parameter must be added here at its own index.
constexpr std::array<const char*, 20> ids = {
    "mode", "drive", "threshold", "buffer", "law", "asymmetry", "output", "out_follow", "env_on", "detector",
    "attack", "release", "hold", "periods", "topology", "cutoff1", "cutoff2", "step", "listen", "bypass"};

// The state test compares this text byte for byte. Keys stand in byte order rather than index
// order, and values are plain rather than normalized: threshold is -1.5 here and 0.9375 as a
// normalized default. A changed default, key or version string changes the expected text.
const std::string fresh_document =
    R"({"version":"0.1.2","params":{"asymmetry":{"f32":0.0},"attack":{"f32":3.0},"buffer":{"f32":1.0},)"
    R"("bypass":{"bool":false},"cutoff1":{"f32":150.0},"cutoff2":{"f32":600.0},"detector":{"i32":0},)"
    R"("drive":{"f32":0.0},"env_on":{"bool":true},"hold":{"f32":30.0},"law":{"i32":0},"listen":{"i32":0},)"
    R"("mode":{"i32":0},"out_follow":{"bool":false},"output":{"f32":-2.0},"periods":{"f32":3.0},)"
    R"("release":{"f32":150.0},"step":{"f32":3.0},"threshold":{"f32":-1.5},"topology":{"i32":0}},"fields":{}})";

TEST_F(TarnInstance, ParameterInfosAsHostsSeeThem) {
    ASSERT_EQ(in.e()->get_parameter_count(in.controller), 20);
    for (int32_t i = 0; i < 20; ++i) {
        v3_param_info info{};
        ASSERT_EQ(in.e()->get_parameter_info(in.controller, i, &info), V3_OK);
        EXPECT_EQ(info.param_id, param_id(ids[static_cast<std::size_t>(i)])) << i;
        EXPECT_EQ(host::utf8(info.title), host::utf8(info.short_title));
        EXPECT_EQ(info.unit_id, 0);
        const bool bypass = std::string(ids[static_cast<std::size_t>(i)]) == "bypass";
        EXPECT_EQ(info.flags, V3_PARAM_CAN_AUTOMATE | (bypass ? V3_PARAM_IS_BYPASS : 0)) << i;
    }
    // Steps counts the moves between values, not the values: Law has 3 steps for its plain values
    // 0 to 3, a switch has 1, and 0 stands for a continuous parameter.
    struct Row {
        int32_t index;
        const char* title;
        const char* units;
        int32_t steps;
        double default_normalized;
    };
    // Continuous defaults are worked out from the range. Threshold runs from -24 to 0, so -1.5
    // gives 22.5 / 24 = 0.9375. Attack runs from 0.1 to 50 and Cutoff from 20 to 4000, both on a
    // curve: 3 ms gives 2.9 / 49.9 and 150 Hz gives 130 / 3980, each raised to its exponent.
    const Row rows[] = {
        {0, "Mode", "", 1, 0.0},          {2, "Threshold", " dB", 0, 0.9375},
        {4, "Law", "", 3, 0.0},           {5, "Asymmetry", " %", 0, 0.0},
        {7, "Follow buffer", "", 1, 0.0}, {8, "Envelope", "", 1, 1.0},
        {10, "Attack", " ms", 0, std::pow(2.9 / 49.9, 0.35355338f)},
        {14, "Topology", "", 2, 0.0},     {15, "Cutoff", "", 0, std::pow(130.0 / 3980.0, 0.25)},
        {19, "Bypass", "", 1, 0.0},
    };
    for (const Row& r : rows) {
        v3_param_info info{};
        ASSERT_EQ(in.e()->get_parameter_info(in.controller, r.index, &info), V3_OK);
        EXPECT_EQ(host::utf8(info.title), r.title);
        EXPECT_EQ(host::utf8(info.units), r.units) << r.title;
        EXPECT_EQ(info.step_count, r.steps) << r.title;
        EXPECT_NEAR(info.default_normalised_value, r.default_normalized, 1e-6) << r.title;
    }
    // One below the first index, one past the last, and one far outside.
    for (int32_t bad : {-1, 20, 1 << 30}) {
        v3_param_info info{};
        // A marker value: finding it unchanged after the call shows that a refused index leaves
        // the host's struct alone.
        info.param_id = 0xABCD;
        EXPECT_EQ(in.e()->get_parameter_info(in.controller, bad, &info), V3_INVALID_ARG);
        EXPECT_EQ(info.param_id, 0xABCDu);
    }
}

TEST_F(TarnInstance, TextsWithoutUnitsAndTextEntryThroughTheParser) {
    struct ToText {
        const char* id;
        double normalized;
        const char* text;
    };
    // Where the info has a units field, the text leaves the unit out: threshold at 0.9375 reads
    // "-1.50" without dB. Cutoff has empty units, so its text carries them: 0.5 to the fourth
    // power is 0.0625, times 3980 plus 20 is 268.75, shown as 268.8 Hz.
    const ToText texts[] = {
        {"threshold", 0.9375, "-1.50"}, {"drive", 0.0, "0.00"},     {"cutoff1", 0.5, "268.8 Hz"},
        {"cutoff2", 1.0, "12.0 kHz"},   {"law", 1.0 / 3, "Soft knee"}, {"env_on", 1.0, "On"},
        {"attack", 0.5, "7.13"},        {"asymmetry", 0.5, "50"},   {"mode", 1.0, "Residual"},
    };
    for (const ToText& t : texts) {
        v3_str_128 text{};
        ASSERT_EQ(in.e()->get_parameter_string_for_value(in.controller, param_id(t.id), t.normalized, text), V3_OK);
        EXPECT_EQ(host::utf8(text), t.text) << t.id;
    }
    v3_str_128 text{};
    EXPECT_EQ(in.e()->get_parameter_string_for_value(in.controller, 12345, 0.5, text), V3_INVALID_ARG);

    struct FromText {
        const char* id;
        const char* text;
        v3_result result;
        double normalized;
    };
    // Typed text is a plain value: -6 lies 18 / 24 up the threshold range, hence 0.75. Blanks
    // around it are accepted, but a unit needs a space before it, and -100 is clamped to the
    // bottom of the range. Rows with -1 expect a refusal.
    const FromText entries[] = {
        {"threshold", "-6 dB", V3_OK, 0.75},  {"threshold", " -6 ", V3_OK, 0.75},
        {"threshold", "-6dB", V3_FALSE, -1},  {"threshold", "loud", V3_FALSE, -1},
        {"threshold", "-100", V3_OK, 0.0},    {"cutoff1", "4 kHz", V3_OK, 1.0},
        {"law", "Smooth", V3_OK, 1.0},        {"env_on", "Off", V3_OK, 0.0},
    };
    for (const FromText& e : entries) {
        // A writable copy, because the call takes a non-const pointer. The string's own terminator
        // ends the text.
        std::u16string t = host::utf16(e.text);
        // Starts outside 0 to 1, so that a refused entry can be seen to leave the output
        // untouched.
        double v = -1;
        EXPECT_EQ(in.e()->get_parameter_value_for_string(in.controller, param_id(e.id),
                                                         reinterpret_cast<int16_t*>(t.data()), &v),
                  e.result)
            << e.id << " " << e.text;
        EXPECT_NEAR(v, e.normalized, 1e-6) << e.id << " " << e.text;
    }
    std::u16string t = host::utf16("1");
    double v = -1;
    EXPECT_EQ(in.e()->get_parameter_value_for_string(in.controller, 99, reinterpret_cast<int16_t*>(t.data()), &v),
              V3_INVALID_ARG);

    const uint32_t threshold = param_id("threshold");
    // -12 is the middle of the range from -24 to 0, and both directions must agree on it exactly.
    EXPECT_DOUBLE_EQ(in.e()->normalised_parameter_to_plain(in.controller, threshold, 0.5), -12.0);
    EXPECT_DOUBLE_EQ(in.e()->plain_parameter_to_normalised(in.controller, threshold, -12.0), 0.5);
    EXPECT_DOUBLE_EQ(in.e()->normalised_parameter_to_plain(in.controller, param_id("law"), 1.0), 3.0);
    EXPECT_EQ(in.e()->set_parameter_normalised(in.controller, threshold, 0.25), V3_OK);
    EXPECT_EQ(normalized("threshold"), 0.25);
    EXPECT_EQ(in.e()->set_parameter_normalised(in.controller, 99, 0.25), V3_INVALID_ARG);
}

TEST_F(TarnInstance, StateIsTheDocumentAloneAndRoundTrips) {
    host::MemoryStream fresh;
    ASSERT_EQ(in.c()->get_state(in.component, fresh.ptr()), V3_OK);
    EXPECT_EQ(fresh.text(), fresh_document);
    EXPECT_EQ(fresh.bytes.size(), 477u);
    // The whole document arrives in a single write, and the stream's count is back at 1, so the
    // component holds no reference to it after the call.
    EXPECT_EQ(fresh.writes, 1);
    EXPECT_EQ(fresh.refs, 1);

    // The controller has no state of its own, and follows nothing.
    host::MemoryStream controller_state;
    EXPECT_EQ(in.e()->get_state(in.controller, controller_state.ptr()), V3_OK);
    EXPECT_TRUE(controller_state.bytes.empty());
    set("drive", 0.25);
    // Rewound so that the controller is offered a readable document with drive at 0.0. Drive
    // staying at 0.25 then shows that the call succeeds without applying it.
    fresh.pos = 0;
    EXPECT_EQ(in.e()->set_component_state(in.controller, fresh.ptr()), V3_OK);
    EXPECT_EQ(normalized("drive"), 0.25);

    set("threshold", 0.3);
    set("law", 2.0 / 3);
    set("bypass", 1.0);
    set("attack", 0.123);
    host::MemoryStream saved;
    ASSERT_EQ(in.c()->get_state(in.component, saved.ptr()), V3_OK);

    // Loaded into a fresh instance from where the host's stream stands,
    // past bytes of its own.
    auto other = host::Instance::create(factory, tarn_cid(), app.ptr());
    ASSERT_TRUE(other.has_value());
    host::MemoryStream handed;
    handed.bytes = {'h', 'o', 's', 't'};
    handed.bytes.insert(handed.bytes.end(), saved.bytes.begin(), saved.bytes.end());
    // The load has to begin at byte 4. A component that sought to the start first would meet
    // "host" in front of the document and fail.
    handed.pos = 4;
    ASSERT_EQ(other->c()->set_state(other->component, handed.ptr()), V3_OK);
    // The plain values travel bit for bit (the documents agree); the
    // normalized ones are derived from them again.
    for (const char* id : ids)
        EXPECT_NEAR(other->e()->get_parameter_normalised(other->controller, param_id(id)), normalized(id), 1e-6)
            << id;
    host::MemoryStream again;
    ASSERT_EQ(other->c()->get_state(other->component, again.ptr()), V3_OK);
    EXPECT_EQ(again.bytes, saved.bytes);
    other->release();
    // Counts are stored in the order of release, the component last, so 0 here means that no
    // reference to the second instance is left.
    EXPECT_EQ(other->final_counts.back(), 0u);
}

TEST_F(TarnInstance, FailedStateLoadsChangeNothing) {
    host::MemoryStream good;
    set("drive", 0.5);
    // The good document holds drive at 0.5 while the live value goes back to 0.0, so a failed load
    // that applied anything to drive would show.
    ASSERT_EQ(in.c()->get_state(in.component, good.ptr()), V3_OK);
    set("drive", 0.0);

    // Each spoil function damages one thing in a stream that otherwise holds the good document.
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(host::MemoryStream&);
    };
    const Case cases[] = {
        {"tell fails", [](host::MemoryStream& s) { s.fail_tell = true; }},
        {"seek fails", [](host::MemoryStream& s) { s.fail_seek = true; }},
        {"read fails", [](host::MemoryStream& s) { s.fail_read = true; }},
        {"reads nothing", [](host::MemoryStream& s) { s.read_limit = 0; }},
        {"not a document", [](host::MemoryStream& s) { s.bytes.assign({'{', '}'}); }},
        {"cut off", [](host::MemoryStream& s) { s.bytes.resize(200); }},
        {"empty", [](host::MemoryStream& s) { s.bytes.clear(); }},
        {"at the end", [](host::MemoryStream& s) { s.pos = static_cast<int64_t>(s.bytes.size()); }},
    };
    for (const Case& c : cases) {
        // A new stream for each case keeps one case's failure switch or position from leaking into
        // the next.
        host::MemoryStream s;
        s.bytes = good.bytes;
        c.spoil(s);
        // Which error comes back is left open; what counts is that the load is not reported as a
        // success.
        EXPECT_NE(in.c()->set_state(in.component, s.ptr()), V3_OK) << c.what;
        EXPECT_EQ(normalized("drive"), 0.0) << c.what;
    }
    EXPECT_EQ(in.c()->set_state(in.component, nullptr), V3_INVALID_ARG);
    EXPECT_EQ(in.c()->get_state(in.component, nullptr), V3_INVALID_ARG);
    // A stream that hands out the document in pieces still loads it whole.
    good.pos = 0;
    // At 100 bytes a read, a document the size of the fresh one, 477 bytes, takes five reads, so
    // the loader has to keep asking after a short read.
    good.read_limit = 100;
    EXPECT_EQ(in.c()->set_state(in.component, good.ptr()), V3_OK);
    EXPECT_EQ(normalized("drive"), 0.5);
}

}  // namespace
}  // namespace tarn_vst3
