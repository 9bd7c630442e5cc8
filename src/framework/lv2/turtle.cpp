#include "framework/lv2/turtle.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/lv2/control_values.h"
#include "framework/lv2/identity.h"
#include "framework/lv2/ports.h"
#include "framework/lv2/ui_turtle.h"
#include "framework/params/choice_param.h"
#include "framework/params/param_set.h"
#include "framework/plugin_instance.h"
#include "framework/state/f32_text.h"

namespace tarn::fw::lv2 {
namespace {

constexpr const char* prefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <" LV2_CORE_PREFIX "> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <" LV2_STATE_PREFIX "> .\n"
    "@prefix units: <" LV2_UNITS_PREFIX "> .\n"
    "@prefix urid: <" LV2_URID_PREFIX "> .\n\n";

// Appends each piece in turn: g++ 12 at -O3 takes chains of string
// operator+ for overlapping copies (-Wrestrict).
template <class... Pieces> void add(std::string& out, const Pieces&... pieces) {
    (out.append(std::string_view(pieces)), ...);
}

// A Turtle string literal.
std::string literal(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}

std::string iri(std::string_view uri) {
    std::string out;
    add(out, "<", uri, ">");
    return out;
}

// A URI in the core or units vocabulary by its prefixed name, any other in full.
std::string term(std::string_view uri) {
    for (const auto& [prefix, name] : {std::pair<std::string_view, const char*>{LV2_CORE_PREFIX, "lv2:"},
                                       {LV2_UNITS_PREFIX, "units:"}}) {
        if (!uri.starts_with(prefix)) continue;
        std::string out;
        add(out, name, uri.substr(prefix.size()));
        return out;
    }
    return iri(uri);
}

// The shortest text that reads back as the same float: hosts see the
// binary's own ranges and defaults.
std::string number(float v) { return state::format_f32(v); }

// The unit an override names, else the one the suffix names, else none.
const char* unit_of(const Param& p, const Identity& lv2) {
    for (const UnitOverride& u : lv2.units)
        if (p.id() == u.param_id) return u.unit_uri;
    static constexpr std::pair<std::string_view, const char*> by_suffix[] = {
        {" dB", LV2_UNITS__db}, {" ms", LV2_UNITS__ms}, {" s", LV2_UNITS__s},
        {" Hz", LV2_UNITS__hz}, {" %", LV2_UNITS__pc}};
    for (const auto& [suffix, uri] : by_suffix)
        if (p.unit() == suffix) return uri;
    return nullptr;
}

std::string control_port(const Param& p, uint32_t index, const Identity& lv2) {
    const ControlRange r = control_range(p);
    // The host's bypass parameter is LV2's "enabled" port, 1 while processing.
    const bool enabled = p.is_bypass() && p.kind() == ParamKind::toggle;
    std::string out = "\t[\n\t\ta lv2:InputPort, lv2:ControlPort ;\n";
    add(out, "\t\tlv2:index ", std::to_string(index), " ;\n");
    add(out, "\t\tlv2:symbol ", literal(enabled ? "enabled" : p.id()), " ;\n");
    add(out, "\t\tlv2:name ", literal(enabled ? "Enabled" : p.name()), " ;\n");
    add(out, "\t\tlv2:default ", number(r.default_value), " ;\n");
    add(out, "\t\tlv2:minimum ", number(r.minimum), " ;\n");
    add(out, "\t\tlv2:maximum ", number(r.maximum));
    if (enabled) add(out, " ;\n\t\tlv2:designation lv2:enabled");
    switch (p.kind()) {
    case ParamKind::continuous:
        if (const char* unit = unit_of(p, lv2)) add(out, " ;\n\t\tunits:unit ", term(unit));
        break;
    case ParamKind::toggle:
        add(out, " ;\n\t\tlv2:portProperty lv2:toggled");
        break;
    case ParamKind::choice: {
        add(out, " ;\n\t\tlv2:portProperty lv2:integer, lv2:enumeration ;\n\t\tlv2:scalePoint");
        const auto variants = p.as_choice()->variants();
        for (std::size_t i = 0; i < variants.size(); ++i) {
            add(out, i == 0 ? " " : ", ", "[ rdfs:label ", literal(variants[i]), " ; rdf:value ",
                number(static_cast<float>(i)), " ]");
        }
        break;
    }
    }
    add(out, "\n\t]");
    return out;
}

std::string audio_port(const PluginIdentity& id, bool input, uint32_t index, uint32_t channel,
                       uint32_t channels) {
    const char* port_name = input ? id.input_port_name : id.output_port_name;
    std::string out;
    add(out, "\t[\n\t\ta lv2:AudioPort, ", input ? "lv2:InputPort" : "lv2:OutputPort", " ;\n");
    add(out, "\t\tlv2:index ", std::to_string(index), " ;\n");
    add(out, "\t\tlv2:symbol ", literal(audio_symbol(input, channel, channels)), " ;\n");
    add(out, "\t\tlv2:name ", literal(audio_name(port_name, channel, channels)), "\n\t]");
    return out;
}

// "0.1.2": LV2 keeps the minor and micro numbers.
std::string version_lines(const char* version) {
    unsigned major = 0, minor = 0, micro = 0;
    if (std::sscanf(version, "%u.%u.%u", &major, &minor, &micro) != 3) return {};
    std::string out;
    add(out, "\tlv2:minorVersion ", std::to_string(minor), " ;\n\tlv2:microVersion ",
        std::to_string(micro), " ;\n");
    return out;
}

std::string plugin_block(const PluginIdentity& id, const ParamSet& params, std::size_t layout) {
    const Identity& lv2 = *id.lv2;
    const AudioLayout& audio = id.layouts[layout];
    // Every layout but the first says which it is: hosts list them side by side.
    std::string name = id.name;
    if (layout > 0) add(name, " ", audio.name);

    std::string out;
    add(out, iri(lv2.uris[layout]), "\n");
    // A doap:Project too, the domain of its name and maintainer. No home page:
    // doap:homepage names one project only, and the layouts' plug-ins share it.
    add(out, "\ta lv2:Plugin, ", term(lv2.plugin_class), ", doap:Project ;\n");
    add(out, "\tdoap:name ", literal(name), " ;\n");
    add(out, "\trdfs:comment ", literal(id.description), " ;\n");
    add(out, "\tdoap:maintainer [ foaf:name ", literal(id.vendor), " ] ;\n");
    add(out, version_lines(id.version));
    add(out, "\tlv2:optionalFeature lv2:hardRTCapable, urid:map ;\n");
    add(out, ui_link(id));
    add(out, "\tlv2:extensionData state:interface ;\n");
    add(out, "\tlv2:port\n");

    const PortLayout ports{static_cast<uint32_t>(params.count()), audio.channels};
    std::vector<std::string> port_texts;
    const auto all = params.all();
    for (uint32_t i = 0; i < ports.params; ++i) port_texts.push_back(control_port(*all[i], i, lv2));
    for (uint32_t c = 0; c < ports.channels; ++c)
        port_texts.push_back(audio_port(id, true, ports.audio_in(c), c, ports.channels));
    for (uint32_t c = 0; c < ports.channels; ++c)
        port_texts.push_back(audio_port(id, false, ports.audio_out(c), c, ports.channels));
    for (std::size_t i = 0; i < port_texts.size(); ++i) {
        add(out, port_texts[i], i + 1 < port_texts.size() ? ",\n" : "");
    }
    add(out, " .\n");
    return out;
}

std::size_t plugin_count(const PluginIdentity& id) {
    return id.lv2 == nullptr ? 0 : std::min(id.layouts.size(), id.lv2->uris.size());
}

}  // namespace

std::string manifest_ttl(const PluginIdentity& id, std::string_view binary,
                         std::string_view plugin_file) {
    std::string out = prefixes;
    for (std::size_t i = 0; i < plugin_count(id); ++i) {
        add(out, iri(id.lv2->uris[i]), "\n\ta lv2:Plugin ;\n");
        add(out, "\tlv2:binary ", iri(binary), " ;\n");
        add(out, "\trdfs:seeAlso ", iri(plugin_file), " .\n\n");
    }
    add(out, ui_manifest_entry(id, binary, plugin_file));
    return out;
}

std::string plugin_ttl(const PluginIdentity& id, const ParamSet& params) {
    std::string out = prefixes;
    for (std::size_t i = 0; i < plugin_count(id); ++i) {
        if (i > 0) out += "\n";
        out += plugin_block(id, params, i);
    }
    const std::string ui = ui_description(id);
    if (!ui.empty()) add(out, "\n", ui);
    return out;
}

}  // namespace tarn::fw::lv2
