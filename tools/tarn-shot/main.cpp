// tarn-shot: draws Tarn's editor headless into a PNG, after running audio
// through the plug-in, so that what the editor shows is real.

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <string>

#include "shot.h"

namespace {

constexpr const char* usage =
    "usage: tarn-shot [options] [input.wav]\n"
    "  -o, --output FILE     the PNG to write (default tarn-shot.png)\n"
    "  --size WxH            logical window size in points (default 1120x720)\n"
    "  --scale S             pixels per point (default 1)\n"
    "  --seconds S           length of the built-in signal without an input (default 4)\n"
    "  --set ID=TEXT         set a parameter by id from its text, as typed (repeatable)\n"
    "  --update-cache        show the update badge if the user's update cache names a newer\n"
    "                        release (the check asks no server off the machine)\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "tarn-shot: %s\n%s", message.c_str(), usage);
    return 2;
}

bool parse_number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

}  // namespace

int main(int argc, char** argv) {
    tarn::shot::ShotOptions o;
    std::string output = "tarn-shot.png";
    bool update_cache = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        double number = 0.0;
        if (arg == "-h" || arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if ((arg == "-o" || arg == "--output") && has_value) {
            output = argv[++i];
        } else if (arg == "--size" && has_value) {
            const std::string size = argv[++i];
            const auto x = size.find('x');
            double w = 0.0, h = 0.0;
            if (x == std::string::npos || !parse_number(size.substr(0, x).c_str(), w) ||
                !parse_number(size.substr(x + 1).c_str(), h) || w < 1.0 || h < 1.0 || w > 8192.0 || h > 8192.0)
                return fail("bad size \"" + size + "\"");
            o.width = w;
            o.height = h;
        } else if (arg == "--scale" && has_value) {
            if (!parse_number(argv[++i], number)) return fail(std::string("bad scale \"") + argv[i] + "\"");
            o.scale = static_cast<float>(number);
        } else if (arg == "--seconds" && has_value) {
            if (!parse_number(argv[++i], number) || number <= 0.0 || number > 600.0)
                return fail(std::string("bad length \"") + argv[i] + "\"");
            o.seconds = number;
        } else if (arg == "--set" && has_value) {
            const std::string set = argv[++i];
            const auto eq = set.find('=');
            if (eq == std::string::npos || eq == 0) return fail("--set needs ID=TEXT, not \"" + set + "\"");
            o.sets.emplace_back(set.substr(0, eq), set.substr(eq + 1));
        } else if (arg == "--update-cache") {
            update_cache = true;
        } else if (!arg.empty() && arg[0] != '-' && o.input.empty()) {
            o.input = arg;
        } else {
            return fail("unknown or incomplete option \"" + arg + "\"");
        }
    }

    if (update_cache) {
        tarn::shot::check_updates_from_cache();
    } else {
        tarn::shot::keep_update_check_offline();
    }
    std::string error;
    const auto image = tarn::shot::render_shot(o, error);
    if (!image) {
        std::fprintf(stderr, "tarn-shot: %s\n", error.c_str());
        return 1;
    }
    if (!tarn::shot::write_png(output, *image)) {
        std::fprintf(stderr, "tarn-shot: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("tarn-shot: %u x %u pixels -> %s\n", image->width, image->height, output.c_str());
    return 0;
}
