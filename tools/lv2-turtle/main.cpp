// tarn-lv2-turtle BUNDLE BINARY PLUGIN_FILE
//
// Writes BUNDLE/manifest.ttl and BUNDLE/PLUGIN_FILE for the plug-in this tool
// is linked with, naming BINARY as the bundle's shared object. Run by the
// build, so the Turtle always matches the binary beside it.

#include <cstdio>
#include <fstream>
#include <string>

#include "framework/lv2/turtle.h"
#include "framework/plugin_instance.h"

namespace {

bool write(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file) return true;
    std::fprintf(stderr, "tarn-lv2-turtle: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tarn-lv2-turtle BUNDLE BINARY PLUGIN_FILE\n");
        return 2;
    }
    const std::string bundle = argv[1], binary = argv[2], plugin_file = argv[3];
    const tarn::fw::PluginDescription& description = tarn::fw::plugin_description();
    const auto instance = description.create();
    const bool ok =
        write(bundle + "/manifest.ttl",
              tarn::fw::lv2::manifest_ttl(description.identity, binary, plugin_file)) &&
        write(bundle + "/" + plugin_file,
              tarn::fw::lv2::plugin_ttl(description.identity, instance->params()));
    return ok ? 0 : 1;
}
