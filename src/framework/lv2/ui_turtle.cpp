#include "framework/lv2/ui_turtle.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "framework/lv2/identity.h"
#include "framework/plugin_instance.h"

namespace tarn::fw::lv2 {
namespace {

std::string iri(std::string_view uri) { return "<" + std::string(uri) + ">"; }

const char* ui_uri(const PluginIdentity& id) {
    return id.lv2 != nullptr && id.lv2->ui_uri != nullptr ? id.lv2->ui_uri : "";
}

}  // namespace

std::string ui_manifest_entry(const PluginIdentity& id, std::string_view binary, std::string_view ui_file) {
    const std::string uri = ui_uri(id);
    if (uri.empty()) return {};
    return iri(uri) + "\n\ta " + iri(LV2_UI__X11UI) + " ;\n\t" + iri(LV2_UI__binary) + " " + iri(binary) +
           " ;\n\t<http://www.w3.org/2000/01/rdf-schema#seeAlso> " + iri(ui_file) + " .\n\n";
}

std::string ui_link(const PluginIdentity& id) {
    const std::string uri = ui_uri(id);
    return uri.empty() ? std::string{} : "\t" + iri(LV2_UI__ui) + " " + iri(uri) + " ;\n";
}

std::string ui_description(const PluginIdentity& id) {
    const std::string uri = ui_uri(id);
    if (uri.empty()) return {};
    // Frames come only from the host's idle calls, so the idle interface is
    // required; a host without ui:parent has no window to embed the editor in.
    std::string out = "@prefix lv2: <" LV2_CORE_PREFIX "> .\n@prefix ui: <" LV2_UI_PREFIX "> .\n\n";
    out += iri(uri) + "\n\ta ui:X11UI ;\n";
    out += "\tlv2:requiredFeature ui:idleInterface, ui:parent ;\n";
    out += "\tlv2:optionalFeature ui:resize, ui:touch, " + iri(LV2_INSTANCE_ACCESS_URI) + ", " +
           iri(LV2_URID__map) + ", " + iri(LV2_OPTIONS__options) + " ;\n";
    out += "\tlv2:extensionData ui:idleInterface, ui:resize .\n";
    return out;
}

}  // namespace tarn::fw::lv2
