#include "plugin/tarn_params.h"

#include "framework/params/formatters.h"
#include "framework/params/parsers.h"

#include <algorithm>
#include <limits>

namespace tarn {

namespace {

using fw::FloatParamInfo;
using fw::FloatRange;

constexpr float drive_glide_ms = 20.0f;
// The editor window's default logical size, points.
constexpr double editor_width = 1120.0;
constexpr double editor_height = 720.0;

fw::FloatFormatter rounded(int decimals) {
    return [decimals](float v) { return fw::format_rounded(v, decimals); };
}

// A level in dB: linear, 0.01 dB steps, two decimals.
FloatParamInfo decibels(std::string id, std::string name, float def, float lo, float hi) {
    return {.id = std::move(id), .name = std::move(name), .default_value = def,
            .range = FloatRange::linear(lo, hi), .step = 0.01f, .unit = " dB"};
}

// A time in ms on the 2^-1.5 skew.
FloatParamInfo millis(std::string id, std::string name, float def, float lo, float hi,
                      fw::FloatFormatter format) {
    return {.id = std::move(id), .name = std::move(name), .default_value = def,
            .range = FloatRange::skewed(lo, hi, fw::skew_2_pow_minus_1_5), .unit = " ms",
            .format = std::move(format)};
}

// A cut-off in Hz: the unit is part of the text, and notes are accepted as input.
FloatParamInfo hertz(std::string id, std::string name, float def, float lo, float hi) {
    return {.id = std::move(id), .name = std::move(name), .default_value = def,
            .range = FloatRange::skewed(lo, hi, 0.25f), .format = fw::format_hz_khz,
            .parse = [](std::string_view text) -> std::optional<float> {
                const auto hz = fw::parse_frequency(text);
                if (!hz) return std::nullopt;
                constexpr double limit = std::numeric_limits<float>::max();
                return static_cast<float>(std::clamp(*hz, -limit, limit));
            }};
}

} // namespace

TarnParams::TarnParams()
    : editor_window_{.width = editor_width, .height = editor_height},
      mode("mode", "Mode", {"Saturator", "Residual"}),
      drive([] {
          auto info = decibels("drive", "Drive", 0.0f, 0.0f, 24.0f);
          info.smoothing_ms = drive_glide_ms;
          return info;
      }()),
      threshold(decibels("threshold", "Threshold", -1.5f, -24.0f, 0.0f)),
      buffer(decibels("buffer", "Buffer", 1.0f, 0.1f, 6.0f)),
      law("law", "Law", {"Tanh", "Soft knee", "Firm knee", "Smooth"}),
      asymmetry({.id = "asymmetry", .name = "Asymmetry", .default_value = 0.0f,
                 .range = FloatRange::linear(0.0f, 100.0f), .step = 1.0f, .unit = " %",
                 .format = rounded(0)}),
      output(decibels("output", "Output", -2.0f, -24.0f, 6.0f)),
      out_follow("out_follow", "Follow buffer", false),
      env_on("env_on", "Envelope", true),
      detector("detector", "Detector", {"Peak hold", "Per band"}),
      attack(millis("attack", "Attack", 3.0f, 0.1f, 50.0f, fw::format_adaptive_ms)),
      release(millis("release", "Release", 150.0f, 10.0f, 2000.0f, fw::format_adaptive_ms)),
      hold(millis("hold", "Hold", 30.0f, 0.0f, 100.0f, rounded(1))),
      periods({.id = "periods", .name = "Periods", .default_value = 3.0f,
               .range = FloatRange::skewed(0.5f, 30.0f, 0.5f), .format = rounded(1)}),
      topology("topology", "Topology", {"Single", "Series", "Cascade"}),
      cutoff1(hertz("cutoff1", "Cutoff", 150.0f, 20.0f, 4000.0f)),
      cutoff2(hertz("cutoff2", "Cutoff 2", 600.0f, 40.0f, 12000.0f)),
      step(decibels("step", "Step", 3.0f, 0.5f, 9.0f)),
      listen("listen", "Listen", {"Output", "Removed"}),
      bypass("bypass", "Bypass", false, /*is_bypass=*/true) {
    for (fw::Param* p : std::initializer_list<fw::Param*>{
             &mode, &drive, &threshold, &buffer, &law, &asymmetry, &output, &out_follow, &env_on,
             &detector, &attack, &release, &hold, &periods, &topology, &cutoff1, &cutoff2, &step,
             &listen, &bypass})
        add(*p);
    // The smallest logical size, in points, at which every control of the
    // editor still fits: the Level panel's four knobs need its 0.335 share of
    // the width less 56 to hold 4 x 74 + 3 x 8 + 24; the height keeps the
    // views band 140 tall.
    editor_window_.min_width = 1083.0;
    editor_window_.min_height = 560.0;
}

std::shared_ptr<TarnParams> TarnParams::create() { return std::make_shared<TarnParams>(); }

} // namespace tarn
