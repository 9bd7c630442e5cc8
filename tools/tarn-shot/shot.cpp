#include "shot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

#include <stb/stb_image_write.h>

#include "../tarn-render/audio_file.h"
#include "../tarn-render/test_signal.h"
#include "editor/editor_state.h"
#include "editor/tarn_editor.h"
#include "framework/gesture.h"
#include "framework/params/param.h"
#include "headless_gl.h"
#include "headless_host.h"
#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"
#include "update/check_options.h"
#include "update/update_check.h"
#include "update/version.h"

namespace tarn::shot {
namespace {

// How much of the end of the audio an open window draws: enough for the
// meters' 1.5 s holds and 0.5 s read-out windows.
constexpr double live_seconds = 2.0;

// No host here: a gesture sets the value.
class DirectGestures final : public fw::GestureSink {
public:
    void begin_gesture(fw::Param&) override {}
    void perform(fw::Param& p, float normalized) override { p.set_normalized(normalized); }
    void end_gesture(fw::Param&) override {}
};

bool apply_sets(TarnParams& params, const ShotOptions& o, std::string& error) {
    for (const auto& [id, text] : o.sets) {
        fw::Param* p = params.find_by_id(id);
        if (p == nullptr) {
            error = "no parameter \"" + id + "\"";
            return false;
        }
        const auto value = p->parse(text);
        if (!value) {
            error = "\"" + text + "\" is no value for " + id;
            return false;
        }
        p->set_normalized(*value);
    }
    return true;
}

// Runs the audio through the plug-in in blocks of 512 frames, as a host
// would, calling after_block with the audio time reached, in seconds.
void run_audio(TarnPlugin& plugin, const render::Audio& audio, const std::function<void(double)>& after_block) {
    constexpr std::size_t block = 512;
    const uint32_t channels = std::clamp<uint32_t>(audio.channels, 1, 2);
    plugin.activate(static_cast<float>(audio.sample_rate), channels);
    std::vector<float> buffers(block * channels);
    float* pointers[2] = {buffers.data(), buffers.data() + block};
    const std::size_t frames = audio.frames();
    for (std::size_t at = 0; at < frames; at += block) {
        const std::size_t n = std::min(block, frames - at);
        for (std::size_t i = 0; i < n; ++i)
            for (uint32_t c = 0; c < channels; ++c) pointers[c][i] = audio.samples[(at + i) * audio.channels + c];
        plugin.process(pointers, channels, static_cast<uint32_t>(n));
        after_block(static_cast<double>(at + n) / audio.sample_rate);
    }
}

uint32_t pixels(double points, float scale) {
    return static_cast<uint32_t>(std::lround(std::max(points, 1.0) * scale));
}

}  // namespace

void keep_update_check_offline() {
#if TARN_HAS_UPDATE_CHECK
    update::start_update_check_with(update::CheckOptions{});
#endif
}

void check_updates_from_cache() {
#if TARN_HAS_UPDATE_CHECK
    update::CheckOptions options = update::default_check_options();
    options.base_url = "https://127.0.0.1:9";  // the discard port: refused at once
    options.timeout = std::chrono::milliseconds(2000);
    const auto latest = update::check_for_update(options);
    update::start_update_check_with(options);
    if (!latest || !update::is_newer(*latest, TARN_VERSION)) return;
    for (int i = 0; i < 500 && !update::newer_release(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
#endif
}

std::optional<Image> render_shot(const ShotOptions& o, std::string& error) {
    if (!(o.scale > 0.0f) || o.scale > 8.0f) {
        error = "the scale must be above 0 and at most 8";
        return std::nullopt;
    }
    render::Audio audio;
    if (o.input.empty()) {
        audio = render::make_test_signal(48000.0, o.seconds);
    } else if (auto read = render::read_audio(o.input, error)) {
        audio = std::move(*read);
    } else {
        return std::nullopt;
    }

    TarnPlugin plugin;
    TarnParams& params = *plugin.params();
    if (!apply_sets(params, o, error)) return std::nullopt;
    fw::EditorWindowState& window = params.editor_window();
    const double width = o.width > 0.0 ? o.width : window.width;
    const double height = o.height > 0.0 ? o.height : window.height;
    window.open.store(true);
    auto state = std::make_shared<editor::EditorState>(plugin.params(), plugin.meter_feed());

    auto gl = HeadlessGl::create(pixels(width, o.scale), pixels(height, o.scale), error);
    if (!gl) return std::nullopt;
    DirectGestures gestures;
    NoFocus focus;
    double audio_time = 0.0;  // the editor's clock: the audio's own time, so every run draws alike
    auto content = editor::make_editor_content(state, &gestures, [&audio_time] { return audio_time; });
    if (!content->attach(focus, o.scale)) {
        error = "the editor could not attach to the OpenGL context";
        return std::nullopt;
    }
    // The last live_seconds of the audio are drawn at 60 frames per second of
    // audio, as an open window would, so meters, holds and read-outs have run
    // their course; before that the history is only drained, which is all a
    // window's frames do to it.
    const double total = static_cast<double>(audio.frames()) / audio.sample_rate;
    double next_frame = std::max(0.0, total - live_seconds);
    run_audio(plugin, audio, [&](double t) {
        audio_time = t;
        if (t < next_frame) {
            const std::lock_guard lock(state->mutex);
            state->analysis.drain();
            return;
        }
        content->frame(gl->width(), gl->height());
        next_frame += 1.0 / 60.0;
    });
    content->frame(gl->width(), gl->height());
    Image image{gl->width(), gl->height(), gl->read_pixels()};
    content->detach();
    window.open.store(false);
    return image;
}

bool write_png(const std::string& path, const Image& image) {
    return stbi_write_png(path.c_str(), static_cast<int>(image.width), static_cast<int>(image.height), 4,
                          image.rgba.data(), static_cast<int>(image.width * 4)) != 0;
}

}  // namespace tarn::shot
