// tarn_peers: Tarn beside other limiters and a plain copy, in one process, on
// tarn-render's built-in signal (loud, and scaled to stay under any
// threshold), each plug-in with separate input and output buffers.

#include <sched.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "clap_peer.h"
#include "copy_peer.h"
#include "lv2_host.h"
#include "measure.h"
#include "options.h"
#include "test_signal.h"

using namespace tarn::peers;

namespace {

constexpr double fs = 48000.0;
constexpr uint32_t block = 512;
// The quiet signal's peak: 6 dB under full scale, under every row's threshold.
constexpr double quiet_peak = 0.5;

int fail(const std::string& message) {
    std::fprintf(stderr, "tarn_peers: %s\n", message.c_str());
    return 1;
}

Planar planar(const tarn::render::Audio& a, double gain) {
    Planar p;
    for (size_t i = 0; i < a.frames(); ++i) {
        p.left.push_back(static_cast<float>(gain * a.samples[2 * i]));
        p.right.push_back(static_cast<float>(gain * a.samples[2 * i + 1]));
    }
    return p;
}

std::string label(const Row& row, const Peer& peer) {
    if (!row.label.empty()) return row.label;
    std::string text = peer.name();
    for (const auto& [key, value] : row.sets)
        text += ", " + key + "=" + value;
    return text;
}

// Fresh instances of every row for one signal, so no state carries across.
bool open_rows(const Options& o, const Lv2World& world, std::vector<std::unique_ptr<Peer>>& peers,
               std::string& error) {
    peers.clear();
    for (const Row& row : o.rows) {
        std::unique_ptr<Peer> p;
        if (row.kind == Row::Kind::clap)
            p = ClapPeer::open(row.target, row.sets, fs, block, error);
        else
            p = Lv2Peer::open(world, row.target, row.sets, fs, block, error);
        if (!p) return false;
        peers.push_back(std::move(p));
    }
    peers.push_back(std::make_unique<CopyPeer>());
    return true;
}

bool table(const Options& o, const Lv2World& world, const Planar& in, const char* title,
           std::string& error) {
    std::vector<std::unique_ptr<Peer>> peers;
    if (!open_rows(o, world, peers, error)) return false;
    std::vector<Peer*> list;
    for (auto& p : peers)
        list.push_back(p.get());
    const std::vector<Timing> t = time_peers(list, in, o.runs, block);
    std::printf("\n%s\n%-44s %9s %12s %7s %7s %8s\n", title, "plug-in", "ns/frame", "x real time",
                "ratio", "spread", "latency");
    for (size_t i = 0; i < peers.size(); ++i) {
        const std::string name = i < o.rows.size() ? label(o.rows[i], *peers[i]) : peers[i]->name();
        std::printf("%-44.44s %9.2f %12.0f %6.2fx %6.1f%% %8u\n", name.c_str(), t[i].ns_per_frame,
                    1e9 / fs / t[i].ns_per_frame, t[i].ns_per_frame / t[0].ns_per_frame,
                    100.0 * t[i].spread, peers[i]->latency());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto o = parse_options(argc, argv, error);
    if (!o) {
        std::fprintf(error.empty() ? stdout : stderr, "%s%s%s", error.c_str(),
                     error.empty() ? "" : "\n", usage);
        return error.empty() ? 0 : 2;
    }
    const int cpu = o->cpu >= 0 ? o->cpu : sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        return fail("cannot pin to CPU " + std::to_string(cpu));

    const tarn::render::Audio signal = tarn::render::make_test_signal(fs, o->seconds);
    float peak = 0.0f;
    for (float v : signal.samples)
        peak = std::max(peak, std::fabs(v));
    std::printf(
        "Thread CPU time per stereo frame, median of %u passes over %.0f s of the built-in\n"
        "signal at 48 kHz in %u-frame blocks, on CPU %d. ratio: to the first row; spread:\n"
        "(slowest - fastest) / median over the passes; latency in frames.\n",
        o->runs, o->seconds, block, cpu);
    const Lv2World world;
    char loud[96], quiet[96];
    std::snprintf(loud, sizeof loud, "loud (peak %+.1f dBFS)", 20.0 * std::log10(peak));
    std::snprintf(quiet, sizeof quiet, "quiet (peak %+.1f dBFS, under every threshold)",
                  20.0 * std::log10(quiet_peak));
    if (!table(*o, world, planar(signal, 1.0), loud, error) ||
        !table(*o, world, planar(signal, quiet_peak / peak), quiet, error))
        return fail(error);
    return 0;
}
