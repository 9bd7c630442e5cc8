#include "framework/state/document.h"
#include "framework/state/framing.h"
#include "framework/state_fake_params.h"
#include "framework/state_streams.h"

#include <gtest/gtest.h>

namespace tarn::fw::state {
namespace {

using test::clap_framed;
using test::FakeParams;
using test::LogRecord;
using test::snapshot;

// Sets zeta to 0.5 and nothing else.
constexpr std::string_view zeta_doc = R"({"params":{"zeta":{"f32":0.5}},"fields":{}})";

// zeta_doc padded through its "version" to exactly `size` bytes.
std::string zeta_doc_of_size(std::size_t size) {
    const std::string head = R"({"version":")";
    const std::string tail = R"(","params":{"zeta":{"f32":0.5}},"fields":{}})";
    return head + std::string(size - head.size() - tail.size(), 'v') + tail;
}

TEST(StateClapFraming, SavesLengthThenDocumentThroughPartialWrites) {
    FakeParams params;
    const std::string doc = write_document(params, "1.0");
    for (const uint64_t chunk : {UINT64_MAX, uint64_t{1}, uint64_t{3}}) {
        SCOPED_TRACE(chunk);
        test::SinkStream sink{.chunk = chunk};
        LogRecord log;
        ASSERT_TRUE(save_clap(params, "1.0", sink.writer()));
        EXPECT_EQ(sink.bytes, clap_framed(doc.size(), doc));
        EXPECT_EQ(log.traces, std::vector<std::string>{"Saved state (" +
                                                       std::to_string(doc.size()) + " bytes)"});
    }
}

TEST(StateClapFraming, SaveReportsAStreamThatStopsTakingBytes) {
    const std::string length_msg =
        "Failed to save state: Error or end of stream while writing the state length";
    const std::string buffer_msg =
        "Failed to save state: Error or end of stream while writing the state buffer";
    const struct {
        uint64_t capacity;
        const std::string& message;
    } cases[] = {{0, length_msg}, {5, length_msg}, {8, buffer_msg}, {30, buffer_msg}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        FakeParams params;
        test::SinkStream sink{.chunk = 4, .capacity = c.capacity};
        LogRecord log;
        EXPECT_FALSE(save_clap(params, "1.0", sink.writer()));
        EXPECT_EQ(log.errors, std::vector<std::string>{c.message});
        EXPECT_TRUE(log.traces.empty());
    }
}

TEST(StateClapFraming, LoadCases) {
    const std::string length_msg =
        "Failed to load state: Error or end of stream while reading the state length";
    const std::string doc60 = zeta_doc_of_size(60);
    const std::string longer = zeta_doc_of_size(100);
    const std::string malformed = "Failed to load state: Malformed length";
    const std::string read_error = "Failed to load state: Error while reading the state buffer";
    const std::size_t whole = zeta_doc.size();
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::size_t> loaded; // bytes reported as loaded; nullopt: refused
        std::string error;                 // the one error line, if any
        uint64_t chunk = UINT64_MAX;       // most bytes per read
        uint64_t fail_at = UINT64_MAX;     // reads from here on fail
    } cases[] = {
        {"whole", clap_framed(whole, zeta_doc), whole, ""},
        {"one byte per read", clap_framed(whole, zeta_doc), whole, "", 1},
        {"bytes after the document unread", clap_framed(whole, std::string(zeta_doc) + "}}"), whole,
         ""},
        {"empty stream", "", std::nullopt, length_msg},
        {"stream ends inside the length", clap_framed(whole, "").substr(0, 5), std::nullopt,
         length_msg},
        {"error inside the length", clap_framed(whole, zeta_doc), std::nullopt, length_msg, 2, 4},
        {"length above 256 MiB", clap_framed(268435457, zeta_doc), std::nullopt, malformed},
        {"length of 256 MiB, shorter stream", clap_framed(268435456, zeta_doc), whole, ""},
        {"length 100, 60 bytes: a whole document", clap_framed(100, doc60), 60, ""},
        {"length 100, 60 bytes: cut off", clap_framed(100, longer.substr(0, 60)), std::nullopt, ""},
        {"length 0", clap_framed(0, ""), std::nullopt, ""},
        {"error inside the document", clap_framed(whole, zeta_doc), std::nullopt, read_error, 16,
         12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeParams params;
        const auto before = snapshot(params);
        test::SourceStream source{.bytes = c.bytes, .chunk = c.chunk, .fail_at = c.fail_at};
        int applied = 0;
        LogRecord log;
        EXPECT_EQ(load_clap(params, source.reader(), [&] { ++applied; }), c.loaded.has_value());
        if (c.loaded) {
            EXPECT_EQ(params.zeta.unmodulated(), 0.5f);
            EXPECT_EQ(applied, 1);
            EXPECT_EQ(log.traces, std::vector<std::string>{"Loaded state (" +
                                                           std::to_string(*c.loaded) + " bytes)"});
        } else {
            EXPECT_EQ(snapshot(params), before);
            EXPECT_EQ(applied, 0);
            EXPECT_TRUE(log.traces.empty());
        }
        EXPECT_EQ(log.errors,
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    }
}

TEST(StateVst3Framing, SavesTheDocumentAlone) {
    FakeParams params;
    const std::string doc = write_document(params, "1.0");
    for (const int32_t chunk : {INT32_MAX, 7}) {
        SCOPED_TRACE(chunk);
        test::MemoryStream stream{.chunk = chunk};
        LogRecord log;
        ASSERT_TRUE(save_vst3(params, "1.0", stream.stream()));
        EXPECT_EQ(stream.bytes, doc);
        EXPECT_EQ(log.traces, std::vector<std::string>{"Saved state (" +
                                                       std::to_string(doc.size()) + " bytes)"});
    }
}

TEST(StateVst3Framing, SaveReportsARefusedWrite) {
    FakeParams params;
    test::MemoryStream stream{.fail_write = true};
    LogRecord log;
    EXPECT_FALSE(save_vst3(params, "1.0", stream.stream()));
    EXPECT_EQ(log.errors, std::vector<std::string>{"Failed to save state: Error or end of "
                                                   "stream while writing the state buffer"});
}

TEST(StateVst3Framing, LoadCases) {
    const std::string doc(zeta_doc);
    // Each case makes its stream from the document: a table of plain entries,
    // which GCC 12 at -O2 does not mistake for half-built strings.
    using test::MemoryStream;
    const struct {
        const char* name;
        MemoryStream (*stream)(const std::string& doc);
        bool loaded;
        const char* error = "";
    } cases[] = {
        {"whole stream", [](const std::string& d) { return MemoryStream{.bytes = d}; }, true},
        {"from the position the host hands over",
         [](const std::string& d) { return MemoryStream{.bytes = "xxxxx" + d, .pos = 5}; }, true},
        {"partial reads", [](const std::string& d) { return MemoryStream{.bytes = d, .chunk = 7}; },
         true},
        {"empty", [](const std::string&) { return MemoryStream{}; }, false},
        {"not a document", [](const std::string& d) { return MemoryStream{.bytes = d.substr(1)}; },
         false},
        {"tell fails", [](const std::string& d) { return MemoryStream{.bytes = d, .fail_tell = true}; },
         false},
        {"seek fails", [](const std::string& d) { return MemoryStream{.bytes = d, .fail_seek = true}; },
         false},
        {"read fails", [](const std::string& d) { return MemoryStream{.bytes = d, .fail_read = true}; },
         false},
        // The bytes that did arrive are a whole document; the stream still
        // broke off before the end it reported.
        {"reads end before the stream's end",
         [](const std::string& d) {
             return MemoryStream{.bytes = d + "    ", .readable = static_cast<int64_t>(d.size())};
         },
         false},
        {"position past the end",
         [](const std::string& d) { return MemoryStream{.bytes = d, .pos = 100}; }, false,
         "Failed to load state: Malformed length"},
        {"position before the start", // end - start would overflow
         [](const std::string& d) { return MemoryStream{.bytes = d, .pos = INT64_MIN}; }, false,
         "Failed to load state: Malformed length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeParams params;
        const auto before = snapshot(params);
        MemoryStream stream = c.stream(doc);
        int applied = 0;
        LogRecord log;
        EXPECT_EQ(load_vst3(params, stream.stream(), [&] { ++applied; }), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(params.zeta.unmodulated(), 0.5f);
            EXPECT_EQ(log.traces, std::vector<std::string>{"Loaded state (" +
                                                           std::to_string(doc.size()) + " bytes)"});
        } else {
            EXPECT_EQ(snapshot(params), before);
        }
        EXPECT_EQ(applied, c.loaded ? 1 : 0);
        EXPECT_EQ(log.errors, *c.error == '\0' ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.error});
    }
}

} // namespace
} // namespace tarn::fw::state
