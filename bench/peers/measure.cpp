#include "measure.h"

#include <time.h>

#include <algorithm>

namespace tarn::peers {
namespace {

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The whole signal through the peer, block by block, from the input straight
// into separate output buffers. Returns the CPU seconds it took.
double pass(Peer& peer, const Planar& in, Planar& out, uint32_t block) {
    const double start = thread_seconds();
    for (size_t at = 0; at < in.frames(); at += block) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(block, in.frames() - at));
        const float* src[2] = {in.left.data() + at, in.right.data() + at};
        float* dst[2] = {out.left.data() + at, out.right.data() + at};
        peer.process(src, dst, n);
    }
    return thread_seconds() - start;
}

} // namespace

std::vector<Timing> time_peers(const std::vector<Peer*>& peers, const Planar& in, unsigned runs,
                               uint32_t block) {
    Planar out{std::vector<float>(in.frames()), std::vector<float>(in.frames())};
    std::vector<std::vector<double>> seconds(peers.size());
    for (Peer* p : peers)
        pass(*p, in, out, block);
    for (unsigned r = 0; r < runs; ++r)
        for (size_t i = 0; i < peers.size(); ++i)
            seconds[i].push_back(pass(*peers[i], in, out, block));
    std::vector<Timing> result;
    for (auto& s : seconds) {
        std::sort(s.begin(), s.end());
        const double median =
            s.size() % 2 ? s[s.size() / 2] : 0.5 * (s[s.size() / 2 - 1] + s[s.size() / 2]);
        const double frames = static_cast<double>(in.frames());
        result.push_back(
            {median / frames * 1e9, median > 0.0 ? (s.back() - s.front()) / median : 0.0});
    }
    return result;
}

} // namespace tarn::peers
