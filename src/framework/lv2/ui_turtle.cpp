#include "framework/lv2/ui_turtle.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "framework/lv2/identity.h"
#include "framework/plugin_instance.h"

namespace tarn::fw::lv2 {
namespace {

// Appended piece by piece: g++ 12 at -O3 warns falsely on chains of +.
template <class... Pieces> void add(std::string& out, const Pieces&... pieces) {
    (out.append(std::string_view(pieces)), ...);
}

std::string_view ui_uri(const PluginIdentity& id) {
    return id.lv2 != nullptr && id.lv2->ui_uri != nullptr ? id.lv2->ui_uri : "";
}

}  // namespace

std::string ui_manifest_entry(const PluginIdentity& id, std::string_view binary, std::string_view ui_file) {
    std::string out;
    const std::string_view uri = ui_uri(id);
    if (uri.empty()) return out;
    add(out, "<", uri, ">\n\ta <" LV2_UI__X11UI "> ;\n");
    add(out, "\t<" LV2_UI__binary "> <", binary, "> ;\n");
    add(out, "\t<http://www.w3.org/2000/01/rdf-schema#seeAlso> <", ui_file, "> .\n\n");
    return out;
}

std::string ui_link(const PluginIdentity& id) {
    std::string out;
    const std::string_view uri = ui_uri(id);
    if (!uri.empty()) add(out, "\t<" LV2_UI__ui "> <", uri, "> ;\n");
    return out;
}

std::string ui_description(const PluginIdentity& id) {
    std::string out;
    const std::string_view uri = ui_uri(id);
    if (uri.empty()) return out;
    add(out, "@prefix lv2: <" LV2_CORE_PREFIX "> .\n@prefix ui: <" LV2_UI_PREFIX "> .\n\n");
    add(out, "<", uri, ">\n\ta ui:X11UI ;\n");
    // Frames come only from the host's idle calls, so the idle interface is
    // required; a host without ui:parent has no window to embed the editor in.
    add(out, "\tlv2:requiredFeature ui:idleInterface, ui:parent ;\n");
    add(out, "\tlv2:optionalFeature ui:resize, ui:touch, <" LV2_INSTANCE_ACCESS_URI ">, <" LV2_URID__map
             ">, <" LV2_OPTIONS__options "> ;\n");
    add(out, "\tlv2:extensionData ui:idleInterface, ui:resize .\n");
    return out;
}

}  // namespace tarn::fw::lv2
