#include "options.h"

#include <cstdlib>

namespace tarn::peers {

const char* const usage =
    "usage: tarn_peers [--seconds S] [--runs N] [--cpu N] ROW...\n"
    "  --clap PATH     a row: the CLAP plug-in in PATH\n"
    "  --lv2 URI       a row: the installed LV2 plug-in URI\n"
    "  --set KEY=TEXT  a setting of the row before: a parameter id or name and its text\n"
    "                  (CLAP), a control port symbol and its value (LV2)\n"
    "  --label TEXT    the name of the row before in the table\n"
    "Times every row and a plain copy on the built-in signal, loud and quiet, in one\n"
    "process pinned to one core; ratios are to the first row.\n";

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return std::nullopt;
        if (i + 1 >= argc) {
            error = arg == "--clap" || arg == "--lv2" || arg == "--set" || arg == "--label" ||
                            arg == "--seconds" || arg == "--runs" || arg == "--cpu"
                        ? arg + " needs a value"
                        : "unknown option " + arg;
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (arg == "--clap" || arg == "--lv2") {
            o.rows.push_back({arg == "--clap" ? Row::Kind::clap : Row::Kind::lv2, value, {}, {}});
        } else if (arg == "--set" || arg == "--label") {
            const auto eq = value.find('=');
            if (o.rows.empty() || (arg == "--set" && eq == std::string::npos)) {
                error = arg + " " + value + " needs a row before it" +
                        (arg == "--set" ? " and the form KEY=TEXT" : "");
                return std::nullopt;
            }
            if (arg == "--label")
                o.rows.back().label = value;
            else
                o.rows.back().sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (arg == "--seconds" || arg == "--runs" || arg == "--cpu") {
            char* end = nullptr;
            const double v = std::strtod(value.c_str(), &end);
            if (*end != '\0' || !(v >= (arg == "--cpu" ? 0.0 : 1.0)) || v > 3600.0) {
                error = "bad value for " + arg + ": " + value;
                return std::nullopt;
            }
            if (arg == "--seconds")
                o.seconds = v;
            else if (arg == "--runs")
                o.runs = static_cast<unsigned>(v);
            else
                o.cpu = static_cast<int>(v);
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    if (o.rows.empty()) error = "no rows: give at least one --clap or --lv2";
    return o.rows.empty() ? std::nullopt : std::optional<Options>(o);
}

} // namespace tarn::peers
