#include "framework/state/document.h"
#include "framework/state/framing.h"
#include "framework/state_fake_params.h"
#include "framework/state_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarn::fw::state {
namespace {

using test::FakeParams;
using test::LogRecord;
using test::snapshot;

TEST(StateDocument, WritesCompactDocumentWithKeysInByteOrder) {
    FakeParams params;
    EXPECT_EQ(write_document(params, "1.2.3"),
              R"({"version":"1.2.3","params":{"Mix":{"bool":true},"alpha":{"i32":1},)"
              R"("alpha_2":{"f32":1.0},"zeta":{"f32":0.25}},"fields":{}})");

    params.zeta.set_plain(-0.0f);
    params.mix.set_plain(false);
    params.alpha.set_plain(2);
    params.alpha_2.set_plain(3.4e38f);
    EXPECT_EQ(write_document(params, "q\"b\\\n"),
              R"({"version":"q\"b\\\u000a","params":{"Mix":{"bool":false},"alpha":{"i32":2},)"
              R"("alpha_2":{"f32":3.4e38},"zeta":{"f32":-0.0}},"fields":{}})");
}

TEST(StateDocument, SaveThenLoadReproducesEveryValueBitForBit) {
    const struct {
        float zeta;
        float alpha_2;
        int32_t alpha;
        bool mix;
    } rows[] = {
        {std::numeric_limits<float>::denorm_min(), 3.4e38f, 0, false},
        {-0.0f, std::numeric_limits<float>::max(), 2, true},
        {std::numeric_limits<float>::min(), 16777217.0f, -7, false},
        {0.1f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<int32_t>::max(), true},
        {-std::nextafter(1.0f, 0.0f), 1e-38f, std::numeric_limits<int32_t>::min(), false},
    };
    for (const auto& row : rows) {
        FakeParams saved;
        saved.zeta.set_plain(row.zeta);
        saved.alpha_2.set_plain(row.alpha_2);
        saved.alpha.set_plain(row.alpha);
        saved.mix.set_plain(row.mix);
        const std::string text = write_document(saved, "x");
        SCOPED_TRACE(text);

        FakeParams loaded;
        ASSERT_TRUE(load_document(loaded, text, {}));
        EXPECT_EQ(snapshot(loaded), snapshot(saved));
        EXPECT_EQ(write_document(loaded, "x"), text);
    }
}

// An unknown member holding `depth` nested arrays.
std::string nested(int depth) {
    return R"({"x":)" + std::string(depth, '[') + std::string(depth, ']') +
           R"(,"params":{},"fields":{}})";
}

TEST(StateDocument, ParseRules) {
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"least document", R"({"params":{},"fields":{}})", true},
        {"all three keys", R"({"version":"0.0.1","params":{},"fields":{}})", true},
        {"white space between tokens", " {\n\"params\" : { } ,\t\"fields\":{}} ", true},
        {"unknown members ignored", R"({"x":[1,{"y":null}],"params":{},"fields":{},"z":2})", true},
        {"every tag",
         R"({"params":{"a":{"f32":1.5},"b":{"i32":-2},"c":{"bool":true},)"
         R"("d":{"string":"s"},"e":{"f32":6},"f":{"f32":-0}},"fields":{}})",
         true},
        {"i32 limits", R"({"params":{"a":{"i32":-2147483648},"b":{"i32":2147483647}},"fields":{}})",
         true},
        {"field strings", R"({"params":{},"fields":{"a":"b","c":""}})", true},

        {"empty text", "", false},
        {"not an object", R"([{"params":{},"fields":{}}])", false},
        {"null", "null", false},
        {"trailing bytes", R"({"params":{},"fields":{}}x)", false},
        {"two documents", R"({"params":{},"fields":{}}{})", false},
        {"cut off", R"({"params":{},"fields":{})", false},
        {"missing params", R"({"version":"0.1.2","fields":{}})", false},
        {"missing fields", R"({"version":"0.1.2","params":{}})", false},
        {"version a number", R"({"version":1,"params":{},"fields":{}})", false},
        {"version null", R"({"version":null,"params":{},"fields":{}})", false},
        {"params an array", R"({"params":[],"fields":{}})", false},
        {"fields an array", R"({"params":{},"fields":[]})", false},
        {"field a number", R"({"params":{},"fields":{"a":1}})", false},
        {"repeated top key", R"({"params":{},"params":{},"fields":{}})", false},
        {"repeated version", R"({"version":"1","version":"1","params":{},"fields":{}})", false},
        {"repeated param", R"({"params":{"a":{"f32":1},"a":{"f32":1}},"fields":{}})", false},
        {"repeated field", R"({"params":{},"fields":{"a":"b","a":"b"}})", false},
        {"repeated key in ignored member", R"({"x":{"k":1,"k":2},"params":{},"fields":{}})", false},
        {"param not an object", R"({"params":{"a":1.0},"fields":{}})", false},
        {"param a tag name", R"({"params":{"a":"f32"},"fields":{}})", false},
        {"no tag", R"({"params":{"a":{}},"fields":{}})", false},
        {"two tags", R"({"params":{"a":{"f32":1,"i32":1}},"fields":{}})", false},
        {"unknown tag", R"({"params":{"a":{"f64":1.0}},"fields":{}})", false},
        {"f32 null", R"({"params":{"a":{"f32":null}},"fields":{}})", false},
        {"f32 text", R"({"params":{"a":{"f32":"1.0"}},"fields":{}})", false},
        {"f32 bool", R"({"params":{"a":{"f32":true}},"fields":{}})", false},
        {"f32 beyond float", R"({"params":{"a":{"f32":1e39}},"fields":{}})", false},
        {"f32 beyond double", R"({"params":{"a":{"f32":1e400}},"fields":{}})", false},
        {"i32 fraction", R"({"params":{"a":{"i32":1.5}},"fields":{}})", false},
        {"i32 written as float", R"({"params":{"a":{"i32":2.0}},"fields":{}})", false},
        {"i32 too large", R"({"params":{"a":{"i32":2147483648}},"fields":{}})", false},
        {"i32 too small", R"({"params":{"a":{"i32":-2147483649}},"fields":{}})", false},
        {"bool number", R"({"params":{"a":{"bool":1}},"fields":{}})", false},
        {"string number", R"({"params":{"a":{"string":1}},"fields":{}})", false},
        {"tag value an object", R"({"params":{"a":{"f32":{}}},"fields":{}})", false},
        {"bad UTF-8 key", "{\"params\":{\"\xff\":{\"f32\":1}},\"fields\":{}}", false},
        {"comment", R"({"params":{},/**/"fields":{}})", false},
        {"nesting 128 deep", nested(127), true},
        {"nesting 129 deep", nested(128), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_document(c.text).has_value(), c.accepted);
    }
}

TEST(StateDocument, ParsedValuesKeepTagsAndKeyOrder) {
    const std::optional<Document> doc = parse_document(
        R"({"fields":{"k":"v"},"params":{"b":{"f32":-0.0},"a":{"i32":-3},"B":{"string":"x"}},)"
        R"("version":"9"})");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->version, "9");
    ASSERT_EQ(doc->params.size(), 3u);
    auto it = doc->params.begin();
    EXPECT_EQ(it->first, "B");
    EXPECT_EQ(it->second.tag, TaggedValue::Tag::string);
    EXPECT_EQ(it->second.string, "x");
    ++it;
    EXPECT_EQ(it->first, "a");
    EXPECT_EQ(it->second.tag, TaggedValue::Tag::i32);
    EXPECT_EQ(it->second.i32, -3);
    ++it;
    EXPECT_EQ(it->first, "b");
    EXPECT_EQ(it->second.tag, TaggedValue::Tag::f32);
    EXPECT_TRUE(std::signbit(it->second.f32));
    EXPECT_EQ(doc->fields, (std::map<std::string, std::string>{{"k", "v"}}));

    EXPECT_EQ(parse_document(R"({"params":{},"fields":{}})")->version, "");
}

TEST(StateDocument, LoadedSmoothedValueTakesEffectWithoutGlide) {
    FakeParams params;
    params.reset_smoothers(48000.0f);
    params.zeta.set_normalized(1.0f);
    params.follow_values(); // a block starts a ramp towards 1.0
    ASSERT_GT(params.zeta.smoother().steps_left(), 0);

    ASSERT_TRUE(load_document(params, R"({"params":{"zeta":{"f32":-0.5}},"fields":{}})", {}));
    EXPECT_EQ(params.zeta.unmodulated(), -0.5f);
    params.follow_values(); // the next block jumps
    EXPECT_EQ(params.zeta.smoother().current(), -0.5f);
    EXPECT_EQ(params.zeta.smoother().steps_left(), 0);
    params.zeta.set_normalized(1.0f); // and later changes ramp again
    params.follow_values();
    EXPECT_GT(params.zeta.smoother().steps_left(), 0);
}

TEST(StateDocument, LoadLogsEachFieldOnceThenItsSize) {
    const struct {
        const char* text;
        std::vector<std::string> traces;
    } cases[] = {
        {R"({"params":{},"fields":{}})", {"Loaded state (25 bytes)"}},
        {R"({"params":{},"fields":{"a":"b"}})",
         {"Unknown serialized field name: a (this may not be accurate when using nested param "
          "structs)",
          "Loaded state (32 bytes)"}},
        {R"({"params":{},"fields":{"z":"1","y":"2"}})",
         {"Unknown serialized field name: y (this may not be accurate when using nested param "
          "structs)",
          "Unknown serialized field name: z (this may not be accurate when using nested param "
          "structs)",
          "Loaded state (40 bytes)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FakeParams params;
        const auto before = snapshot(params);
        int applied = 0;
        LogRecord log;
        ASSERT_TRUE(load_document(params, c.text, [&] { ++applied; }));
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(log.traces, c.traces);
        EXPECT_TRUE(log.errors.empty());
        EXPECT_EQ(snapshot(params), before);
    }
}

TEST(StateDocument, RefusedDocumentChangesNothing) {
    // Each is refused by a member after valid ones that would otherwise apply.
    const char* cases[] = {
        R"({"params":{"alpha":{"i32":2},"zeta":{"f32":null}},"fields":{}})",
        R"({"params":{"Mix":{"bool":false},"zeta":{"f32":0.5}},"fields":{"a":1}})",
        R"({"params":{"alpha":{"i32":0},"alpha":{"i32":2}},"fields":{}})",
        R"({"params":{"alpha":{"i32":0},"zeta":{"f32":0.5}}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        FakeParams params;
        const auto before = snapshot(params);
        bool applied = false;
        LogRecord log;
        EXPECT_FALSE(load_document(params, text, [&] { applied = true; }));
        EXPECT_EQ(snapshot(params), before);
        EXPECT_FALSE(applied);
        EXPECT_TRUE(log.errors.empty());
        EXPECT_TRUE(log.traces.empty());
    }
}

} // namespace
} // namespace tarn::fw::state
