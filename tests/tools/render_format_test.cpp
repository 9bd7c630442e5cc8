// tarn-render's outputs keep the input's format; its plot draws where it says.

#include <cairo.h>

#include <cstring>
#include <memory>

#include "plot_layout.h"
#include "render_fixture.h"

namespace {

using namespace render_test;

const std::string untouched = " --set output=0 --set env_on=Off ";  // below the threshold: bit for bit

TEST_F(RenderTool, OutputsKeepTheInputsRateChannelsAndFormat) {
    const auto stereo = sine(0.5, 24000);
    const std::vector<float> mono(stereo.begin(), stereo.begin() + 24000);
    const struct {
        const char* name;
        Sound sound;
        bool exact;  // lossless
    } cases[] = {
        {"a.wav", {stereo, 2, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16}, true},
        {"b.flac", {mono, 1, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_24}, true},
        {"c.aiff", {stereo, 2, 96000, SF_FORMAT_AIFF | SF_FORMAT_PCM_16}, true},
        {"d.wav", {mono, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE}, true},
        {"e.ogg", {stereo, 2, 48000, SF_FORMAT_OGG | SF_FORMAT_VORBIS}, false},
    };
    for (const auto& c : cases) {
        write_sound(dir / c.name, c.sound);
        const Sound in = read_sound(dir / c.name);
        // Dither is on by default, and left out for audio that passed untouched.
        const auto r = run(plugin() + untouched + path(c.name) + " -o " + path("out") + "/" + c.name);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.output;
        const Sound out = read_sound(dir / "out" / c.name);
        EXPECT_EQ(out.format, c.sound.format) << c.name;
        EXPECT_EQ(out.rate, c.sound.rate) << c.name;
        EXPECT_EQ(out.channels, c.sound.channels) << c.name;
        if (c.exact) {
            EXPECT_EQ(out.samples, in.samples) << c.name;
        }
    }
}

TEST_F(RenderTool, IntegerOutputsOfARealRenderAreDitheredUnlessTurnedOff) {
    write_sound(dir / "in.wav", {sine(0.9), 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    const std::string args = plugin() + " --set threshold=-12 " + path("in.wav") + " -o ";
    ASSERT_EQ(run(args + path("dithered.wav")).status, 0);
    ASSERT_EQ(run(args + path("plain.wav") + " --dither off").status, 0);
    ASSERT_EQ(run(args + path("wide.wav") + " --sample-format 24").status, 0);
    const Sound dithered = read_sound(dir / "dithered.wav"), plain = read_sound(dir / "plain.wav");
    EXPECT_EQ(dithered.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(read_sound(dir / "wide.wav").format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    ASSERT_EQ(dithered.samples.size(), plain.samples.size());
    size_t changed = 0;
    for (size_t i = 0; i < plain.samples.size(); ++i) {
        const float steps = (dithered.samples[i] - plain.samples[i]) * 32768.0f;
        ASSERT_LE(std::fabs(steps), 2.0f) << i;  // both rounded from one value, 1 LSB of noise apart
        changed += steps != 0.0f;
    }
    EXPECT_GT(changed, plain.samples.size() / 4);
}

TEST_F(RenderTool, PlotHasTheRequestedSizeAndTheThresholdRowWhereTheScaleSays) {
    write_wav(dir / "in.wav", sine(0.5), 2);  // peaks at -6 dBFS: the level lanes span +6 to -54 dB
    const auto r = run(plugin() + " --set threshold=-12 --set buffer=3 " + path("in.wav") + " -o " +
                       path("out.wav") + " --plot " + path("p.png") + " --plot-size 900x500");
    ASSERT_EQ(r.status, 0) << r.output;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> png(
        cairo_image_surface_create_from_png(path("p.png").c_str()), cairo_surface_destroy);
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png.get()), 900);
    EXPECT_EQ(cairo_image_surface_get_height(png.get()), 500);

    const auto layout = tarn::render::plot_layout(900, 500, 2, -6.0, 0.0);
    const auto* pixels = cairo_image_surface_get_data(png.get());
    const int stride = cairo_image_surface_get_stride(png.get());
    const auto rows_of = [&](uint32_t rgb, const tarn::render::Rect& lane) {
        std::vector<int> rows;
        const int x = static_cast<int>(lane.x + lane.w * 0.7);
        for (int y = static_cast<int>(lane.y); y < lane.y + lane.h; ++y) {
            uint32_t px;
            std::memcpy(&px, pixels + y * stride + x * 4, 4);
            if ((px & 0xFFFFFF) == rgb) rows.push_back(y);
        }
        return rows;
    };
    for (const auto& lane : layout.levels) {
        const auto row = [&](double db) { return static_cast<int>(lane.y + (6.0 - db) / 60.0 * lane.h); };
        EXPECT_EQ(rows_of(0xe8a440, lane), std::vector<int>{row(-12.0)});  // threshold
        EXPECT_EQ(rows_of(0xd62f2f, lane), std::vector<int>{row(-9.0)});   // ceiling: threshold + buffer
    }
}

}  // namespace
