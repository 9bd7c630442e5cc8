#include "framework/params/choice_param.h"
#include "framework/params/float_param.h"
#include "framework/params/param_set.h"
#include "framework/params/toggle_param.h"
#include "framework/state/document.h"
#include "framework/state/f32_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tarn::fw::state {
namespace {

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void append_value(std::string& out, const Param& param) {
    switch (param.kind()) {
    case ParamKind::continuous:
        out += "{\"f32\":";
        out += format_f32(param.as_float()->unmodulated());
        break;
    case ParamKind::toggle:
        out += "{\"bool\":";
        out += param.as_toggle()->unmodulated() ? "true" : "false";
        break;
    case ParamKind::choice:
        out += "{\"i32\":";
        out += std::to_string(param.as_choice()->unmodulated());
        break;
    }
    out += '}';
}

} // namespace

std::string write_document(const ParamSet& params, std::string_view version) {
    std::vector<const Param*> sorted(params.all().begin(), params.all().end());
    // std::string_view compares as unsigned bytes: the order the document keeps.
    std::sort(sorted.begin(), sorted.end(),
              [](const Param* a, const Param* b) { return a->id() < b->id(); });

    std::string out = "{\"version\":";
    append_json_string(out, version);
    out += ",\"params\":{";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) out += ',';
        append_json_string(out, sorted[i]->id());
        out += ':';
        append_value(out, *sorted[i]);
    }
    out += "},\"fields\":{}}";
    return out;
}

} // namespace tarn::fw::state
