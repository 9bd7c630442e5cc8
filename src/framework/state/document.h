#pragma once
// The saved state of a plug-in instance: one compact JSON document
//
//   {"version":"…","params":{"<id>":{"<tag>":<value>},…},"fields":{}}
//
// with every parameter's unmodulated value tagged by kind ("f32" continuous,
// "bool" toggle, "i32" choice index). The same text travels in CLAP and VST3
// streams; only the framing differs (framing.h). Hosts keep these documents
// in projects for years, so the form never changes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarn::fw {
class ParamSet;
}

namespace tarn::fw::state {

// One saved parameter value; the tag says which member holds it.
struct TaggedValue {
    enum class Tag : uint8_t { f32, i32, boolean, string };

    Tag tag = Tag::f32;
    float f32 = 0.0f;     // tag f32: a continuous parameter's plain value
    int32_t i32 = 0;      // tag i32: a choice's variant index
    bool boolean = false; // tag boolean ("bool"): a toggle
    std::string string{}; // tag string: a variant identifier (read, never written)
};

// A parsed document. Maps keep byte order of keys, the order of applying.
struct Document {
    std::string version{};                       // empty when the document has none
    std::map<std::string, TaggedValue> params{}; // by parameter id
    std::map<std::string, std::string> fields{}; // non-parameter data (we write none)
};

// The document for the current unmodulated values: keys in byte order, no
// white space, "fields" empty. Throws only std::bad_alloc.
std::string write_document(const ParamSet& params, std::string_view version);

// Checks the whole text before anything may be applied: a JSON object with
// "params" and "fields" (and maybe "version", a string); other top-level
// members are ignored; no key twice in any object; every parameter member an
// object with exactly one known tag and a value of that tag's type (a float
// number that fits f32, an integer that fits i32, a boolean, a string);
// every field a string; nesting at most 128 deep. nullopt when anything is
// wrong.
std::optional<Document> parse_document(std::string_view text);

// Sets every parameter that the document names with the tag of its kind
// (directly, as a plain value; a smoothed parameter jumps there), skipping
// unknown ids and other tags silently; parameters not named keep their
// values. Each field is logged as unknown and ignored. Returns how many
// parameters were set.
std::size_t apply_document(const Document& document, ParamSet& params);

} // namespace tarn::fw::state
