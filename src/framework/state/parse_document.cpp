// The document is read through nlohmann-json's event (SAX) interface rather
// than its tree: the events show every key as it comes, so a repeated key is
// caught, and the raw text of each number, so a float is read straight to
// the nearest f32 rather than through a double.

#include "framework/state/document.h"
#include "framework/state/f32_text.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>
#include <vector>

namespace tarn::fw::state {
namespace {

using json = nlohmann::json;

// Deeper nesting than any saved state has; refusing it keeps a hostile
// document from building a huge stack of open objects.
constexpr std::size_t max_depth = 128;

class DocumentReader {
  public:
    std::optional<Document> take() {
        if (!complete_) return std::nullopt;
        return std::move(document_);
    }

    // nlohmann SAX events. Returning false stops the parse: the document is refused.
    bool null() { return where() == Slot::ignored; }
    bool boolean(bool value) {
        if (where() == Slot::ignored) return true;
        return tagged(TaggedValue::Tag::boolean, [&](TaggedValue& v) {
            v.boolean = value;
            return true;
        });
    }
    bool number_integer(json::number_integer_t value) {
        if (where() == Slot::ignored) return true;
        return whole_number(value >= std::numeric_limits<int32_t>::min() &&
                                value <= std::numeric_limits<int32_t>::max(),
                            static_cast<float>(value), static_cast<int32_t>(value));
    }
    bool number_unsigned(json::number_unsigned_t value) {
        if (where() == Slot::ignored) return true;
        return whole_number(value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()),
                            static_cast<float>(value), static_cast<int32_t>(value));
    }
    bool number_float(json::number_float_t, const json::string_t& text) {
        if (where() == Slot::ignored) return true;
        if (current_tag() != TaggedValue::Tag::f32) return false;
        const std::optional<float> value = parse_f32(text);
        if (!value) return false;
        return tagged(TaggedValue::Tag::f32, [&](TaggedValue& v) {
            v.f32 = *value;
            return true;
        });
    }
    bool string(json::string_t& value) {
        switch (where()) {
        case Slot::ignored:
            return true;
        case Slot::version:
            document_.version = std::move(value);
            return true;
        case Slot::field:
            document_.fields.emplace(stack_.back().key, std::move(value));
            return true;
        case Slot::tag_value:
            return tagged(TaggedValue::Tag::string, [&](TaggedValue& v) {
                v.string = std::move(value);
                return true;
            });
        default:
            return false;
        }
    }
    bool binary(json::binary_t&) { return false; }

    bool start_object(std::size_t) {
        if (stack_.size() >= max_depth) return false;
        switch (where()) {
        case Slot::root:
            stack_.push_back({Role::top});
            return true;
        case Slot::params:
            stack_.push_back({Role::params});
            return true;
        case Slot::fields:
            stack_.push_back({Role::fields});
            return true;
        case Slot::param:
            stack_.push_back({Role::tagged});
            return true;
        case Slot::ignored:
            stack_.push_back({Role::ignored});
            return true;
        default:
            return false;
        }
    }
    bool key(json::string_t& name) {
        Frame& frame = stack_.back();
        if (!frame.keys.insert(name).second) return false; // the same key twice
        if (frame.role == Role::top) {
            has_params_ = has_params_ || name == "params";
            has_fields_ = has_fields_ || name == "fields";
        }
        if (frame.role == Role::tagged) {
            if (frame.keys.size() > 1) return false; // one tag per value
            if (!tag_of(name)) return false;
        }
        frame.key = std::move(name);
        return true;
    }
    bool end_object() {
        const Frame& frame = stack_.back();
        if (frame.role == Role::tagged) {
            if (!pending_) return false; // {} names no value
            document_.params.emplace(stack_[stack_.size() - 2].key, std::move(*pending_));
            pending_.reset();
        }
        if (frame.role == Role::top) {
            if (!has_params_ || !has_fields_) return false;
            complete_ = true;
        }
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        if (where() != Slot::ignored || stack_.size() >= max_depth) return false;
        stack_.push_back({Role::ignored});
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

  private:
    // What an open object or array stands for.
    enum class Role : uint8_t { top, params, tagged, fields, ignored };
    // What the next value is.
    enum class Slot : uint8_t { root, version, params, fields, ignored, param, tag_value, field };

    struct Frame {
        Role role;
        std::set<std::string, std::less<>> keys{}; // seen so far (objects)
        std::string key{};                         // the member being read
    };

    static std::optional<TaggedValue::Tag> tag_of(std::string_view name) {
        if (name == "f32") return TaggedValue::Tag::f32;
        if (name == "i32") return TaggedValue::Tag::i32;
        if (name == "bool") return TaggedValue::Tag::boolean;
        if (name == "string") return TaggedValue::Tag::string;
        return std::nullopt;
    }

    Slot where() const {
        if (stack_.empty()) return Slot::root;
        const Frame& frame = stack_.back();
        switch (frame.role) {
        case Role::top:
            if (frame.key == "version") return Slot::version;
            if (frame.key == "params") return Slot::params;
            if (frame.key == "fields") return Slot::fields;
            return Slot::ignored;
        case Role::params:
            return Slot::param;
        case Role::tagged:
            return Slot::tag_value;
        case Role::fields:
            return Slot::field;
        case Role::ignored:
            return Slot::ignored;
        }
        return Slot::ignored;
    }

    std::optional<TaggedValue::Tag> current_tag() const {
        if (where() != Slot::tag_value) return std::nullopt;
        return tag_of(stack_.back().key);
    }

    // Stores the value of the open tagged object when its tag is `tag`.
    template <class Fill> bool tagged(TaggedValue::Tag tag, Fill fill) {
        if (current_tag() != tag) return false;
        TaggedValue value;
        value.tag = tag;
        if (!fill(value)) return false;
        pending_ = std::move(value);
        return true;
    }

    // A JSON integer: an "i32" when it fits, or an "f32" (rounded to nearest).
    bool whole_number(bool fits_i32, float as_f32, int32_t as_i32) {
        const std::optional<TaggedValue::Tag> tag = current_tag();
        if (tag == TaggedValue::Tag::f32) {
            return tagged(*tag, [&](TaggedValue& v) {
                v.f32 = as_f32;
                return true;
            });
        }
        if (tag == TaggedValue::Tag::i32 && fits_i32) {
            return tagged(*tag, [&](TaggedValue& v) {
                v.i32 = as_i32;
                return true;
            });
        }
        return false;
    }

    std::vector<Frame> stack_;
    std::optional<TaggedValue> pending_; // value of the open tagged object
    Document document_;
    bool has_params_ = false;
    bool has_fields_ = false;
    bool complete_ = false; // the top-level object closed with all it needs
};

} // namespace

std::optional<Document> parse_document(std::string_view text) {
    DocumentReader reader;
    const bool ok = json::sax_parse(text.begin(), text.end(), &reader, json::input_format_t::json,
                                    /*strict=*/true, /*ignore_comments=*/false);
    if (!ok) return std::nullopt;
    return reader.take();
}

} // namespace tarn::fw::state
