#pragma once
// The editor's UI in the bundle's Turtle: the manifest names it with its
// binary (the plug-in's own), each plug-in links to it, and its description
// says what it needs from a host: an X11 UI framed by the idle interface,
// embedded in ui:parent, resizable both ways, with touch and instance access
// used when offered. Empty texts when the identity names no UI.

#include <string>
#include <string_view>

namespace tarn::fw {
struct PluginIdentity;
}

namespace tarn::fw::lv2 {

std::string ui_manifest_entry(const PluginIdentity& identity, std::string_view binary,
                              std::string_view ui_file);
// The statement inside a plug-in's block that links it to the UI (with a
// leading line of its own), or "".
std::string ui_link(const PluginIdentity& identity);
std::string ui_description(const PluginIdentity& identity);

}  // namespace tarn::fw::lv2
